#pragma once

#include <openssl/evp.h>

namespace ostrel::update
{
// Frees an OpenSSL digest context with its owning pointer.
struct DigestDeleter
{
    void operator() (EVP_MD_CTX* context) const { EVP_MD_CTX_free (context); }
};
} // namespace ostrel::update
