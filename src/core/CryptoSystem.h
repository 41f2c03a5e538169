#pragma once
// The save file's cipher: AES-256 in ECB mode with PKCS #7 padding, then standard Base64. The key
// is m_keyLocal of the CryptoSystem placed in the first scene (or the environment variable
// TAVVIK_SAVE_KEY); its UTF-8 form must be exactly 32 bytes. The key is never logged or shown.
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/Singleton.h"

namespace Tavvik {

// A setting the game cannot run with (the save key). The app reports it and exits with code 2.
class ConfigurationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CryptoSystem : public Singleton<CryptoSystem> {
public:
    std::string m_keyLocal;

    static constexpr const char* KeyVariable = "TAVVIK_SAVE_KEY";
    static constexpr std::size_t KeyBytes = 32;

    // The key in use: TAVVIK_SAVE_KEY when set and not empty, else m_keyLocal of the instance.
    static std::string KeyLocal();
    // Throws ConfigurationError unless the key in use is KeyBytes long.
    static void CheckKey();

    // Encrypt or decrypt a whole byte string; throw ConfigurationError for a bad key.
    // Decryption throws SaveFormatError when the bytes do not decrypt (wrong key, damaged data).
    static std::string EncryptionBytes(std::string_view p_bytes);
    static std::string DecryptionBytes(std::string_view p_bytes);
    static std::string EncryptionBytes(std::string_view p_bytes, std::string_view p_key);
    static std::string DecryptionBytes(std::string_view p_bytes, std::string_view p_key);

    // Base64 of the encrypted UTF-16LE form of a UTF-8 text, and back.
    static std::string Encryption(std::string_view p_text);
    static std::string Decryption(std::string_view p_base64);
    static std::string Encryption(std::string_view p_text, std::string_view p_key);
    static std::string Decryption(std::string_view p_base64, std::string_view p_key);

    // Standard alphabet with "=" padding, no line breaks. Decoding skips whitespace and throws
    // SaveFormatError for anything else outside the alphabet.
    static std::string Base64Encode(std::string_view p_bytes);
    static std::string Base64Decode(std::string_view p_text);

    static void Reflect(Engine::TypeBuilder<CryptoSystem>& p_type);

private:
    static void CheckKey(std::string_view p_key);
};

} // namespace Tavvik
