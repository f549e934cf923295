/*
 * Hashes and checks passwords, and makes and digests random secrets, with libsodium doing the
 * cryptography. Initialize has to succeed before the rest is used. Hashing and verifying share one
 * two-slot semaphore, so a third caller waits for a slot; the random and digest functions take
 * none.
 */
#include "Secrets.h"

#include <sodium.h>

#include <semaphore>
#include <vector>

namespace
{
// Each hash holds crypto_pwhash_MEMLIMIT_INTERACTIVE (64 MiB) while it runs.
std::counting_semaphore<2> HashSlots(2);

// Holds one slot for the length of a scope, so an early return or an exception still gives it
// back. Copying is barred because a copy would release a slot it never acquired.
class FHashSlot
{
public:
    FHashSlot() { HashSlots.acquire(); }
    ~FHashSlot() { HashSlots.release(); }
    FHashSlot(const FHashSlot&) = delete;
    FHashSlot& operator=(const FHashSlot&) = delete;
};

std::string Hex(const unsigned char* Bytes, size_t Size)
{
    // sodium_bin2hex also writes a terminating zero: 32 bytes need 65 characters here, of which 64
    // are returned.
    std::vector<char> Out(Size * 2 + 1);
    sodium_bin2hex(Out.data(), Out.size(), Bytes, Size);
    return std::string(Out.data(), Size * 2);
}

std::string RandomHex(size_t Bytes)
{
    std::vector<unsigned char> Buffer(Bytes);
    randombytes_buf(Buffer.data(), Buffer.size());
    return Hex(Buffer.data(), Buffer.size());
}

// A hash of a password nobody has, made once: what an unknown username is checked against.
const std::string& DecoyHash()
{
    static const std::string Decoy = VNSecrets::HashPassword(VNSecrets::NewSecret()).value_or(std::string());
    return Decoy;
}
} // namespace

bool VNSecrets::Initialize()
{
    // sodium_init gives 0 the first time, 1 when it has already run and -1 on failure, so calling
    // this again still returns true.
    return sodium_init() >= 0;
}

std::optional<std::string> VNSecrets::HashPassword(const std::string& Password)
{
    char Out[crypto_pwhash_STRBYTES];
    FHashSlot Slot;
    if (crypto_pwhash_str_alg(Out, Password.data(), Password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
    {
        return std::nullopt;
    }
    return std::string(Out);
}

bool VNSecrets::VerifyPassword(const std::string& Hash, const std::string& Password)
{
    // A stored hash has to fit crypto_pwhash_STRBYTES with its terminating zero. Other texts are
    // turned away before they wait for a slot.
    if (Hash.empty() || Hash.size() >= crypto_pwhash_STRBYTES)
    {
        return false;
    }
    FHashSlot Slot;
    return crypto_pwhash_str_verify(Hash.c_str(), Password.data(), Password.size()) == 0;
}

void VNSecrets::VerifyNoPassword(const std::string& Password)
{
    // The decoy is made before VerifyPassword takes its slot, so a thread never holds one slot
    // while waiting for another.
    VerifyPassword(DecoyHash(), Password);
}

std::string VNSecrets::NewSecret()
{
    return RandomHex(32);
}

std::string VNSecrets::NewId(const std::string& Prefix)
{
    return Prefix + RandomHex(8);
}

std::string VNSecrets::Fingerprint(const std::string& Secret)
{
    unsigned char Digest[crypto_generichash_BYTES];
    crypto_generichash(Digest, sizeof(Digest), reinterpret_cast<const unsigned char*>(Secret.data()), Secret.size(),
                       nullptr, 0);
    return Hex(Digest, sizeof(Digest));
}

bool VNSecrets::SameSecret(const std::string& A, const std::string& B)
{
    // Digests of equal length, compared in constant time: the lengths leak nothing either.
    const std::string DigestA = Fingerprint(A);
    const std::string DigestB = Fingerprint(B);
    // Both digests have the same fixed length, so DigestA's size covers DigestB as well.
    return sodium_memcmp(DigestA.data(), DigestB.data(), DigestA.size()) == 0;
}
