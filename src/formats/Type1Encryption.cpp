/*
 * Decrypts a whole buffer in place, restarting the running key first.
 */
#include "formats/Type1Encryption.h"

void CType1Encryption::Decrypt(bool eexec, std::span<uint8_t> bytes)
{
    Init(eexec);
    for (uint8_t& byte : bytes)
        byte = DecryptByte(byte);
}
