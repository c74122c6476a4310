// The RC4 stream cipher over byte arrays, texts and whole files. It scrambles; it does not
// protect: anyone with the key (a setting of the program) reads the data back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class clsRC4 {
public:
    // Enciphers the whole of InFile into OutFile. False for a missing, empty or unreadable input,
    // for an existing output without inOverWrite, and when the output cannot be written (an
    // existing output is then left as it was).
    bool RC4EncryptFile(const std::string& InFile, const std::string& OutFile, const std::string& inKey = "",
                        bool inOverWrite = false);
    // The same operation: RC4 deciphers by enciphering again.
    bool RC4DecryptFile(const std::string& InFile, const std::string& OutFile, const std::string& inKey = "",
                        bool inOverWrite = false);
    void DecryptByte(std::vector<uint8_t>& inArr, const std::string& inKey);
    // Text in and out as Windows-1252 bytes; with OutputInHex two upper-case digits a byte.
    std::string EncryptString(const std::string& Text, const std::string& Key = "", bool OutputInHex = false);
    std::string DecryptString(const std::string& Text, const std::string& Key = "", bool IsTextInHex = false);
    // In place, from the start of the key stream every call; an empty key keeps the one set.
    void EncryptByte(std::vector<uint8_t>& m_arrByte, const std::string& inKey);
    // Sets the key and rebuilds the schedule (an empty or unchanged key changes nothing).
    void KeyUsed(const std::string& inNewKey);

    const std::string& CurrentKeyValue() const { return CurrentKey; }

private:
    void ResetBuffer();
    void AppendToBuffer(const std::string& text, int32_t length);
    std::string HexToText(const std::string& text);
    std::string TextToHex(const std::string& text);
    std::string BufferText() const;

    std::string CurrentKey;
    std::array<int16_t, 256> KeySchedule{};
    std::vector<uint8_t> Buffer;
    int32_t BufferLength = 0;
    int32_t BufferCapacity = 0;
};
