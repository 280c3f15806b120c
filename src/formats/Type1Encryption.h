#pragma once
// The running-key cipher of Type 1 fonts: one key for the eexec-encrypted part
// of the font program, another for each charstring and subroutine.

#include <cstdint>
#include <span>

class CType1Encryption {
public:
    static constexpr uint16_t kEexecKey = 55665;
    static constexpr uint16_t kCharStringKey = 4330;

    void Init(bool eexec) { m_r = eexec ? kEexecKey : kCharStringKey; }
    uint8_t DecryptByte(uint8_t cipher)
    {
        const uint8_t plain = uint8_t(cipher ^ (m_r >> 8));
        // Unsigned: the key only keeps the low 16 bits of the product.
        m_r = uint16_t((uint32_t(cipher) + m_r) * kC1 + kC2);
        return plain;
    }
    // Initialises with the key of the flag and decrypts the bytes in place.
    void Decrypt(bool eexec, std::span<uint8_t> bytes);

private:
    static constexpr uint16_t kC1 = 52845;
    static constexpr uint16_t kC2 = 22719;
    uint16_t m_r = kCharStringKey;
};
