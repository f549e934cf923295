// The service's secrets, all through libsodium: passwords kept only as slow
// salted argon2id hashes, random session tokens, join tickets and character
// ids, and the fingerprints under which tokens and tickets are stored (a copy
// of the database hands out no session). Comparisons of secrets take the same
// time whatever they hold.
#pragma once
#include <optional>
#include <string>

namespace VNSecrets
{
// False when libsodium can't start (no randomness): the service must not run then.
bool Initialize();

// The encoded argon2id hash (salt and parameters inside), or nullopt when memory runs out.
// At most a few hashes are computed at once: each takes its own 64 MiB.
std::optional<std::string> HashPassword(const std::string& Password);
bool VerifyPassword(const std::string& Hash, const std::string& Password);
// Spends as long as a real check, so that an unknown username answers no faster than a wrong password.
void VerifyNoPassword(const std::string& Password);

// 32 random bytes as 64 lower-case hexadecimal digits: session tokens and join tickets.
std::string NewSecret();
// Prefix and 16 random hexadecimal digits: safe in a URL path and as a file name.
std::string NewId(const std::string& Prefix);
// An unkeyed BLAKE2b digest of the secret, as hexadecimal: what the database keeps.
std::string Fingerprint(const std::string& Secret);
// Constant-time equality of two texts (the lengths may differ).
bool SameSecret(const std::string& A, const std::string& B);
} // namespace VNSecrets
