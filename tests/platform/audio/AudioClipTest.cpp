// Reading sounds: WAV files, clips found by name, clips named in content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "support/AudioSignal.h"
#include "platform/audio/AudioClip.h"
#include "platform/runtime/Log.h"
#include "platform/data/Resources.h"
#include "support/TempFolder.h"

using namespace Engine;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Lays out one RIFF chunk: four id bytes, the body length as a little-endian 32-bit number, the
// body, then padding if needed. p_id must hold at least four characters, since exactly four are
// copied. A three-byte body takes 4 + 4 + 3 + 1 = 12 bytes.
Bytes Chunk(const char* p_id, const Bytes& p_body) {
    Bytes b(p_id, p_id + 4);
    const auto n = std::uint32_t(p_body.size());
    for (int i = 0; i < 4; ++i)
        b.push_back(std::uint8_t(n >> (8 * i)));
    b.insert(b.end(), p_body.begin(), p_body.end());
    // The length in the header was taken from the body alone, so the pad byte is not counted in
    // it. A reader has to skip it on its own.
    if (p_body.size() & 1)
        b.push_back(0);
    return b;
}

// Builds a "fmt " chunk with a 16-byte body, or 40 bytes when extensible. The extensible form puts
// 0xFFFE where the format tag normally stands and moves p_format to the sub-format, so a reader
// that looks only at the first field would not see the real format.
Bytes Format(int p_format, int p_channels, int p_rate, int p_bits, bool p_extensible = false) {
    auto u16 = [](Bytes& b, int v) {
        b.push_back(std::uint8_t(v));
        b.push_back(std::uint8_t(v >> 8));
    };
    auto u32 = [](Bytes& b, int v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(std::uint8_t(v >> (8 * i)));
    };
    Bytes f;
    u16(f, p_extensible ? 0xFFFE : p_format);
    u16(f, p_channels);
    u32(f, p_rate);
    // Bytes per second. Multiplying before dividing keeps the integer result exact: 8000 * 1 * 16
    // / 8 = 16000.
    u32(f, p_rate * p_channels * p_bits / 8);
    u16(f, p_channels * p_bits / 8);
    u16(f, p_bits);
    if (p_extensible) {
        // Counts the bytes after this field: 2 for the valid bits, 4 for the speaker mask, 2 + 14
        // for the GUID, 22 in all.
        u16(f, 22);
        u16(f, p_bits);
        u32(f, 0);
        u16(f, p_format); // first two bytes of the sub-format GUID
        // The rest of the 16-byte GUID stays zero, so the extensible clip below loads only if the
        // reader goes by the first two bytes.
        f.insert(f.end(), 14, 0);
    }
    return Chunk("fmt ", f);
}

// The form type "WAVE" comes first inside the outer chunk, and the chunks follow in the order
// given. Chunk has already padded each of them, so every one starts at an even offset.
Bytes Riff(const std::vector<Bytes>& p_chunks) {
    Bytes body{'W', 'A', 'V', 'E'};
    for (const auto& c : p_chunks)
        body.insert(body.end(), c.begin(), c.end());
    return Chunk("RIFF", body);
}

// Writes 16-bit samples low byte first, as the data chunk stores them: 300 is 0x012C and becomes
// 2C 01, while -2 becomes FE FF.
Bytes Samples(std::initializer_list<std::int16_t> p_values) {
    Bytes b;
    for (auto v : p_values) {
        b.push_back(std::uint8_t(v));
        b.push_back(std::uint8_t(std::uint16_t(v) >> 8));
    }
    return b;
}

TEST(AudioClipWav, ReadsMonoAndStereoPcm) {
    const auto mono =
        AudioClip::FromWavBytes(AudioSignal::WavBytes({1, -2, 300}, 1, 22050), "m", "m.wav");
    EXPECT_EQ(mono->channels(), 1);
    EXPECT_EQ(mono->frequency(), 22050);
    EXPECT_EQ(mono->samples(), 3);
    EXPECT_EQ(mono->data(), (std::vector<std::int16_t>{1, -2, 300}));

    const auto stereo =
        AudioClip::FromWavBytes(AudioSignal::WavBytes({1, 2, 3, 4}, 2, 44100), "s", "s.wav");
    EXPECT_EQ(stereo->channels(), 2);
    // samples() counts per channel, so four interleaved values in two channels make 2.
    EXPECT_EQ(stereo->samples(), 2);
    EXPECT_NEAR(stereo->length(), 2.0 / 44100, 1e-9);
}

TEST(AudioClipWav, SkipsOtherChunksAndReadsExtensibleHeaders) {
    const Bytes odd{'a', 'b', 'c'}; // odd sizes are padded to even in RIFF
    // An odd chunk stands before the format and another between format and data. A reader that
    // forgot the pad byte would look for the next id one byte too early and lose its place.
    const auto clip =
        AudioClip::FromWavBytes(Riff({Chunk("LIST", odd), Format(1, 1, 8000, 16, true),
                                      Chunk("cue ", odd), Chunk("data", Samples({7, 8}))}),
                                "x", "x.wav");
    EXPECT_EQ(clip->data(), (std::vector<std::int16_t>{7, 8}));
    EXPECT_EQ(clip->frequency(), 8000);
}

TEST(AudioClipWav, BrokenFilesAreRefusedWithTheReason) {
    struct Case {
        const char* name;
        Bytes bytes;
        // A piece of text that the error message must contain, not the whole message.
        const char* reason;
    };
    const Bytes data = Chunk("data", Samples({1, 2}));
    // The rows past the header checks reuse the same good data chunk, so the format is what gets
    // refused. The float rows are also 32-bit, yet must be refused for not being PCM, which fixes
    // which complaint wins.
    const Case cases[] = {
        {"empty", {}, "RIFF"},
        {"not a wave", Chunk("RIFF", Bytes{'A', 'V', 'I', ' '}), "RIFF"},
        {"no format", Riff({data}), "format"},
        {"no data", Riff({Format(1, 1, 8000, 16)}), "data"},
        {"8-bit", Riff({Format(1, 1, 8000, 8), data}), "16-bit"},
        {"float", Riff({Format(3, 1, 8000, 32), data}), "PCM"},
        {"extensible float", Riff({Format(3, 1, 8000, 32, true), data}), "PCM"},
        {"three channels", Riff({Format(1, 3, 8000, 16), data}), "mono or stereo"},
        {"silly rate", Riff({Format(1, 1, 10, 16), data}), "rate"},
    };
    for (const Case& c : cases) {
        try {
            AudioClip::FromWavBytes(c.bytes, "bad", "sounds/bad.wav");
            // ADD_FAILURE does not leave the test, so the remaining rows still run after one is
            // wrongly accepted.
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("sounds/bad.wav"), std::string::npos) << c.name;
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos)
                << c.name << ": " << e.what();
        }
    }
    // A chunk that claims more bytes than the file holds.
    Bytes cut = Riff({Format(1, 1, 8000, 16), data});
    // Drops the last sample: the data header still promises four bytes, but only two are left.
    cut.resize(cut.size() - 2);
    EXPECT_THROW(AudioClip::FromWavBytes(cut, "cut", "cut.wav"), std::runtime_error);
}

// Gives each test its own content and generated folders. "Both" exists in the two of them at
// different rates, so the frequency of the loaded clip tells which folder it came from.
class AudioClipFind : public ::testing::Test {
protected:
    void SetUp() override {
        AudioSignal::WriteWav(_root / "content/audio/Both.wav",
                              *AudioSignal::Tone(440, 0.01, 1, 8000));
        AudioSignal::WriteWav(_root / "generated/audio/Both.wav",
                              *AudioSignal::Tone(440, 0.01, 1, 16000));
        AudioSignal::WriteWav(_root / "generated/audio/Made.wav",
                              *AudioSignal::Tone(440, 0.01, 2, 22050));
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a test looks for it. A stream makes no folders, so content/audio has to exist by now.
        std::ofstream(_root / "content/audio/Broken.wav") << "not a sound";
        // The roots are shared by the whole process. They are read before being replaced so that
        // TearDown can put them back for later tests.
        _content = Resources::ContentRoot();
        _generated = Resources::GeneratedRoot();
        Resources::SetContentRoot(_root / "content");
        Resources::SetGeneratedRoot(_root / "generated");
    }
    void TearDown() override {
        Resources::SetContentRoot(_content);
        Resources::SetGeneratedRoot(_generated);
    }
    TestSupport::TempFolder _root{"clips"};
    std::filesystem::path _content, _generated;
};

TEST_F(AudioClipFind, ContentFirstThenGeneratedSounds) {
    EXPECT_EQ(AudioClip::Find("Both")->frequency(), 8000);
    EXPECT_EQ(AudioClip::Find("Made")->channels(), 2);
    EXPECT_EQ(AudioClip::Find("Made")->name, "Made");
    EXPECT_EQ(AudioClip::Find("Made"), AudioClip::Find("Made")); // loaded once
}

TEST_F(AudioClipFind, MissingOrOutsideNamesGiveNothingWithOneWarning) {
    // Nine lookups of three different names must leave three lines: a name is warned about on its
    // first miss and not again.
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(AudioClip::Find("Nope"), nullptr);
        EXPECT_EQ(AudioClip::Find("../generated/audio/Made"), nullptr);
        EXPECT_EQ(AudioClip::Find("/etc/passwd"), nullptr);
    }
    EXPECT_EQ(log.lines.size(), 3u);
}

// A file that exists but cannot be read throws, unlike a missing one, which gives nullptr. The
// error names the file relative to the content root, with its extension.
TEST_F(AudioClipFind, BrokenSoundIsBrokenContent) {
    try {
        AudioClip::Find("Broken");
        ADD_FAILURE() << "a broken sound was accepted";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file, "audio/Broken.wav");
    }
}

TEST_F(AudioClipFind, ContentNamesClipsAndAMissingOneStopsTheLoad) {
    LoadContext ctx("assets/Test.json");
    std::shared_ptr<AudioClip> clip;
    DataKind<std::shared_ptr<AudioClip>>::Read(Json("Made"), clip, ctx);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, "Made");
    // clip still holds "Made" here, so this shows that a JSON null clears the field rather than
    // leaving it as it was.
    DataKind<std::shared_ptr<AudioClip>>::Read(Json(nullptr), clip, ctx);
    EXPECT_EQ(clip, nullptr);
    LogCapture quiet;
    // The same missing name that only warns through Find is an error when content asks for it. A
    // value that is not a name, such as 3, is refused as well.
    EXPECT_THROW(DataKind<std::shared_ptr<AudioClip>>::Read(Json("Nope"), clip, ctx), ContentError);
    EXPECT_THROW(DataKind<std::shared_ptr<AudioClip>>::Read(Json(3), clip, ctx), ContentError);
}

} // namespace
