// The RC4 cipher: bytes, texts with their hex form, and files.
#include "mainwin/clsRC4.h"

#include <cstdio>

#include "platform/basic/files.h"
#include "platform/basic/text.h"
#include "platform/imaging/safe_write.h"
#include "platform/win/files.h"

namespace {
// Larger inputs are refused rather than read whole into memory.
constexpr int64_t kMaxFileBytes = int64_t(256) << 20;

// Key and text both pass through here, so the cipher sees one Windows-1252 byte a character: "é"
// counts as the single byte E9, not as its two UTF-8 bytes.
std::vector<uint8_t> AnsiBytes(const std::string& utf8) {
    const std::string b = basic::Utf8ToCp1252(utf8);
    return std::vector<uint8_t>(b.begin(), b.end());
}
}  // namespace

void clsRC4::KeyUsed(const std::string& inNewKey) {
    if (inNewKey.empty() || inNewKey == CurrentKey) return;
    const std::vector<uint8_t> key = AnsiBytes(inNewKey);
    // A key without bytes would make the modulo below divide by zero. Leaving before CurrentKey is
    // set keeps the old key and its schedule together.
    if (key.empty()) return;
    CurrentKey = inNewKey;
    // The table restarts as 0 to 255, so the schedule depends on this key alone and not on the one
    // before.
    for (int i = 0; i < 256; ++i) KeySchedule[size_t(i)] = int16_t(i);
    int j = 0;
    for (int i = 0; i < 256; ++i) {
        // The key's bytes repeat until all 256 entries are mixed. With key "AB" (65, 66), i = 0
        // gives j = 65 and i = 1 gives j = 65 + 1 + 66 = 132; i = 2 starts again at "A".
        j = (j + KeySchedule[size_t(i)] + key[size_t(i) % key.size()]) & 255;
        std::swap(KeySchedule[size_t(i)], KeySchedule[size_t(j)]);
    }
}

void clsRC4::EncryptByte(std::vector<uint8_t>& m_arrByte, const std::string& inKey) {
    if (!inKey.empty()) KeyUsed(inKey);
    if (CurrentKey.empty() || m_arrByte.empty()) return;
    // Making the key stream swaps entries, so it runs on a copy. KeySchedule stays as KeyUsed left
    // it, and a second call with the same key makes the same stream, whose XOR undoes the first.
    std::array<int16_t, 256> s = KeySchedule;
    int i = 0, j = 0;
    for (uint8_t& b : m_arrByte) {
        i = (i + 1) & 255;
        j = (j + s[size_t(i)]) & 255;
        std::swap(s[size_t(i)], s[size_t(j)]);
        b ^= uint8_t(s[size_t((s[size_t(i)] + s[size_t(j)]) & 255)]);
    }
}

void clsRC4::DecryptByte(std::vector<uint8_t>& inArr, const std::string& inKey) { EncryptByte(inArr, inKey); }

std::string clsRC4::EncryptString(const std::string& Text, const std::string& Key, bool OutputInHex) {
    std::vector<uint8_t> bytes = AnsiBytes(Text);
    EncryptByte(bytes, Key);
    std::string out = basic::Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // TextToHex turns the text back into Windows-1252 bytes before it writes digits, so the hex
    // has two digits a cipher byte, not two a UTF-8 byte.
    return OutputInHex ? TextToHex(out) : out;
}

std::string clsRC4::DecryptString(const std::string& Text, const std::string& Key, bool IsTextInHex) {
    return EncryptString(IsTextInHex ? HexToText(Text) : Text, Key, false);
}

void clsRC4::ResetBuffer() {
    BufferLength = 0;
    BufferCapacity = 1024;
    Buffer.assign(size_t(BufferCapacity), 0);
}

void clsRC4::AppendToBuffer(const std::string& text, int32_t length) {
    const std::string bytes = basic::Utf8ToCp1252(text);
    // The length counts Windows-1252 bytes; zero, a negative number or more than the text holds
    // means the whole text.
    if (length <= 0 || length > int32_t(bytes.size())) length = int32_t(bytes.size());
    // Growth goes in steps of 1024: with 1023 bytes held and 2 to add, 1025 exceeds 1024 and the
    // capacity becomes 2048.
    while (BufferLength + length > BufferCapacity) {
        BufferCapacity += 1024;
        Buffer.resize(size_t(BufferCapacity), 0);
    }
    for (int32_t k = 0; k < length; ++k) Buffer[size_t(BufferLength + k)] = uint8_t(bytes[size_t(k)]);
    BufferLength += length;
}

std::string clsRC4::BufferText() const {
    // Only the first BufferLength bytes are text; the rest is zero filling.
    return basic::Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(Buffer.data()), size_t(BufferLength)));
}

std::string clsRC4::TextToHex(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    ResetBuffer();
    for (char c : basic::Utf8ToCp1252(text)) {
        // A plain char may be negative, which would spoil the digit index. As unsigned, E9 splits
        // into 14 and 9.
        const uint8_t b = uint8_t(c);
        const char pair[2] = {digits[b >> 4], digits[b & 15]};
        AppendToBuffer(std::string(pair, 2), 2);
    }
    std::string out = BufferText();
    ResetBuffer();
    return out;
}

std::string clsRC4::HexToText(const std::string& text) {
    ResetBuffer();
    // An odd last digit stands alone as a low value: "41F" gives the bytes 41 and 0F.
    for (size_t p = 0; p < text.size(); p += 2) {
        const std::string digits = text.substr(p, 2);
        int v = 0;
        bool ok = true;
        for (char c : digits) {
            int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                     : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
            if (d < 0) { ok = false; break; }
            v = v * 16 + d;
        }
        // A pair with a character that is no hex digit still yields one byte, zero, so the bytes
        // after it keep their places.
        if (!ok) v = 0;
        AppendToBuffer(basic::Cp1252ToUtf8(std::string(1, char(v))), 1);
    }
    std::string out = BufferText();
    ResetBuffer();
    return out;
}

bool clsRC4::RC4EncryptFile(const std::string& InFile, const std::string& OutFile, const std::string& inKey,
                            bool inOverWrite) {
    try {
        if (!win::FileExists(InFile)) return false;
        if (!inOverWrite && win::FileExists(OutFile)) return false;
        std::vector<uint8_t> data;
        if (!basic::ReadRegularFile(InFile, data, kMaxFileBytes) || data.empty()) return false;
        // The key is set before the test, so an empty inKey falls back on one set earlier; with
        // neither, no output is written.
        if (!inKey.empty()) KeyUsed(inKey);
        if (CurrentKey.empty()) return false;
        EncryptByte(data, "");
        // The old output goes only once the new one is wholly on disk.
        return imaging::WriteFileAtomically(OutFile, [&](FILE* f) {
            return std::fwrite(data.data(), 1, data.size(), f) == data.size();
        });
    } catch (...) {
        return false;
    }
}

bool clsRC4::RC4DecryptFile(const std::string& InFile, const std::string& OutFile, const std::string& inKey,
                            bool inOverWrite) {
    return RC4EncryptFile(InFile, OutFile, inKey, inOverWrite);
}
