/*
 * Turns text into an encrypted Base64 string and back. Writing converts UTF-8 to UTF-16LE,
 * encrypts the bytes and encodes the result; reading runs the same steps in reverse. Overloads
 * without a key fetch the one in use and hand it to the overload that takes one, so both kinds
 * share one path. That path checks the key before the cipher is created, and no cipher state
 * outlives a call.
 */
#include "core/CryptoSystem.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <openssl/evp.h>

#include "core/SaveCodec.h"

namespace Tavvik {

ENGINE_REGISTER(CryptoSystem)

void CryptoSystem::Reflect(Engine::TypeBuilder<CryptoSystem>& p_type) {
    // The error texts in CheckKey name this field, so a rename has to reach them too.
    p_type.Field("m_keyLocal", &CryptoSystem::m_keyLocal);
}

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// A fresh cipher for every call: AES-256-ECB, PKCS #7 padding (OpenSSL's default), no IV.
CipherContext CreateAes(std::string_view p_key, bool p_encrypt) {
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context)
        throw std::bad_alloc();
    const auto* key = reinterpret_cast<const unsigned char*>(p_key.data());
    // OpenSSL takes no key length here and reads 32 bytes from the pointer, so the key must have
    // passed CheckKey first.
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_ecb(), nullptr, key, nullptr,
                          p_encrypt ? 1 : 0) != 1)
        throw std::runtime_error("the AES cipher could not be set up");
    return context;
}

std::string RunCipher(std::string_view p_bytes, std::string_view p_key, bool p_encrypt) {
    CipherContext context = CreateAes(p_key, p_encrypt);
    // Padding adds 1 to 16 bytes, so one spare block is enough: 20 bytes encrypt to 32 and fit in
    // the 36 reserved.
    std::string out(p_bytes.size() + 16, '\0');
    int written = 0, final = 0;
    auto* target = reinterpret_cast<unsigned char*>(out.data());
    // Update reports how much it wrote and Final continues right behind it. When decrypting, Final
    // also checks and strips the padding, and fails if it is malformed.
    bool ok = EVP_CipherUpdate(context.get(), target, &written,
                               reinterpret_cast<const unsigned char*>(p_bytes.data()),
                               static_cast<int>(p_bytes.size())) == 1 &&
              EVP_CipherFinal_ex(context.get(), target + written, &final) == 1;
    if (!ok)
        throw SaveFormatError("the data does not decrypt with this key");
    out.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(final));
    return out;
}

} // namespace

std::string CryptoSystem::KeyLocal() {
    const char* fromEnvironment = std::getenv(KeyVariable);
    if (fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    return Instance()->m_keyLocal;
}

void CryptoSystem::CheckKey() {
    // The temporary key string lives until the call ends, so the view into it stays valid.
    CheckKey(KeyLocal());
}

void CryptoSystem::CheckKey(std::string_view p_key) {
    // The message gives the length only: the key itself must never reach a log.
    if (p_key.empty())
        throw ConfigurationError("no save key: set m_keyLocal on the CryptoSystem of the first "
                                 "scene, or the environment "
                                 "variable " +
                                 std::string(KeyVariable) + ", to a text of 32 bytes in UTF-8");
    // Bytes count, not characters: 31 ASCII letters and one "é" make 33 bytes and are refused.
    if (p_key.size() != KeyBytes)
        throw ConfigurationError("the save key (m_keyLocal of CryptoSystem, or " +
                                 std::string(KeyVariable) + ") is " + std::to_string(p_key.size()) +
                                 " bytes long in UTF-8; it must be exactly 32 bytes");
}

std::string CryptoSystem::EncryptionBytes(std::string_view p_bytes) {
    return EncryptionBytes(p_bytes, KeyLocal());
}
std::string CryptoSystem::DecryptionBytes(std::string_view p_bytes) {
    return DecryptionBytes(p_bytes, KeyLocal());
}

std::string CryptoSystem::EncryptionBytes(std::string_view p_bytes, std::string_view p_key) {
    CheckKey(p_key);
    return RunCipher(p_bytes, p_key, true);
}

std::string CryptoSystem::DecryptionBytes(std::string_view p_bytes, std::string_view p_key) {
    CheckKey(p_key);
    // Padding makes encrypted data a whole number of 16-byte blocks and at least one, so other
    // lengths are refused before the cipher runs.
    if (p_bytes.empty() || p_bytes.size() % 16 != 0)
        throw SaveFormatError("the data does not decrypt with this key");
    return RunCipher(p_bytes, p_key, false);
}

std::string CryptoSystem::Encryption(std::string_view p_text) {
    return Encryption(p_text, KeyLocal());
}
std::string CryptoSystem::Decryption(std::string_view p_base64) {
    return Decryption(p_base64, KeyLocal());
}

std::string CryptoSystem::Encryption(std::string_view p_text, std::string_view p_key) {
    // "A" becomes 2 bytes, then one padded block of 16, then 24 Base64 characters.
    return Base64Encode(EncryptionBytes(SaveCodec::Utf8ToUtf16Le(p_text), p_key));
}

std::string CryptoSystem::Decryption(std::string_view p_base64, std::string_view p_key) {
    return SaveCodec::Utf16LeToUtf8(DecryptionBytes(Base64Decode(p_base64), p_key));
}

std::string CryptoSystem::Base64Encode(std::string_view p_bytes) {
    // Four characters for each started group of three bytes, plus the terminating zero that
    // EVP_EncodeBlock writes: 5 bytes need 8 + 1. The returned length leaves out the zero, so the
    // resize drops it.
    std::string out(4 * ((p_bytes.size() + 2) / 3) + 1, '\0');
    int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                 reinterpret_cast<const unsigned char*>(p_bytes.data()),
                                 static_cast<int>(p_bytes.size()));
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::string CryptoSystem::Base64Decode(std::string_view p_text) {
    // 0..63: a letter of the alphabet; 64: padding; 65: whitespace (skipped); 66: anything else.
    static const auto table = [] {
        std::array<unsigned char, 256> t{};
        t.fill(66);
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (unsigned char i = 0; i < 64; ++i)
            t[static_cast<unsigned char>(alphabet[i])] = i;
        t['='] = 64;
        for (char c : {' ', '\t', '\r', '\n', '\f', '\v'})
            t[static_cast<unsigned char>(c)] = 65;
        return t;
    }();
    std::string out;
    out.resize(p_text.size() / 4 * 3 + 3);
    std::size_t written = 0, symbols = 0, padding = 0;
    std::uint32_t group = 0;
    for (char c : p_text) {
        // Where char is signed, a byte above 127 would be a negative index without the cast.
        unsigned char value = table[static_cast<unsigned char>(c)];
        if (value == 65)
            continue;
        if (value == 66)
            throw SaveFormatError("not Base64 (unexpected character)");
        // Padding counts as a symbol, so "TQ==" fills a group of four, while "T===" fails at its
        // first sign.
        if (value == 64) {
            // Padding only closes the last group, after two or three letters.
            if (symbols % 4 < 2)
                throw SaveFormatError("not Base64 (misplaced padding)");
            ++padding;
            ++symbols;
            continue;
        }
        if (padding > 0)
            throw SaveFormatError("not Base64 (text after the padding)");
        group = (group << 6) | value;
        // Four letters of 6 bits make 24 bits, written as three bytes from the top; each cast
        // keeps the low 8 bits.
        if (++symbols % 4 == 0) {
            out[written++] = static_cast<char>(group >> 16);
            out[written++] = static_cast<char>(group >> 8);
            out[written++] = static_cast<char>(group);
            group = 0;
        }
    }
    if (symbols % 4 != 0)
        throw SaveFormatError("not Base64 (length)");
    // "TWE=" leaves 18 bits, the last 2 unused: shifting by 10 and by 2 gives 77 and 97, "Ma".
    if (padding == 1) {
        out[written++] = static_cast<char>(group >> 10);
        out[written++] = static_cast<char>(group >> 2);
    } else if (padding == 2) {
        // "TQ==" leaves 12 bits with the value 1232; shifting by 4 gives 77, "M".
        out[written++] = static_cast<char>(group >> 4);
    } else if (padding > 2) {
        throw SaveFormatError("not Base64 (padding)");
    }
    out.resize(written);
    return out;
}

} // namespace Tavvik
