/*
 * Wraps an OpenSSL digest context that is ready for input from construction on. Update feeds it,
 * and Final reads the digest and readies it again; Of hashes one buffer without an object.
 */
#include "platform/sys/Sha256.h"

#include <openssl/evp.h>

#include <new>

namespace platform {

struct Sha256::Context {
  EVP_MD_CTX* Md = nullptr;
};

namespace {

// Only allocation can fail for a built-in digest.
void Check(int result) {
  if (result != 1) throw std::bad_alloc();
}

}  // namespace

Sha256::Sha256() : _context(std::make_unique<Context>()) {
  _context->Md = EVP_MD_CTX_new();
  if (_context->Md == nullptr) throw std::bad_alloc();
  if (EVP_DigestInit_ex(_context->Md, EVP_sha256(), nullptr) != 1) {
    // The destructor does not run when a constructor throws, so the context is freed here.
    EVP_MD_CTX_free(_context->Md);
    throw std::bad_alloc();
  }
}

Sha256::~Sha256() { EVP_MD_CTX_free(_context->Md); }

void Sha256::Update(ByteSpan bytes) {
  Check(EVP_DigestUpdate(_context->Md, bytes.data(), bytes.size()));
}

Sha256::Digest Sha256::Final() {
  Digest digest{};
  unsigned int length = 0;
  Check(EVP_DigestFinal_ex(_context->Md, digest.data(), &length));
  // Finalising ends the OpenSSL context's run; it needs a new init before the next Update.
  Check(EVP_DigestInit_ex(_context->Md, EVP_sha256(), nullptr));
  return digest;
}

Sha256::Digest Sha256::Of(ByteSpan bytes) {
  Digest digest{};
  unsigned int length = 0;
  Check(EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr));
  return digest;
}

}  // namespace platform
