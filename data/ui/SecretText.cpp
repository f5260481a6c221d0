/*
 * Masks known secrets in a text, using the spellings that secretForms() lists for each secret.
 */
#include "data/ui/SecretText.h"

#include "data/remote/FormEncoding.h"

namespace kestros {
namespace {

constexpr std::size_t kShortest = 4;
constexpr std::string_view kMask = "****";

} // namespace

std::string withoutSecrets(std::string text, const std::vector<std::string>& secretForms) {
    for (const std::string& secret : secretForms) {
        if (secret.size() < kShortest)
            continue;
        // The search resumes after the mask just written; otherwise a secret of "****" would be
        // found again in its own replacement and the loop would never end.
        for (std::size_t at = 0; (at = text.find(secret, at)) != std::string::npos; at += kMask.size())
            text.replace(at, secret.size(), kMask);
    }
    return text;
}

std::vector<std::string> secretForms(std::string_view secret) {
    if (secret.empty())
        return {};
    std::vector<std::string> forms{std::string(secret)};
    const std::string encoded = remote::formEncodeValue(std::string(secret));
    if (encoded != secret)
        forms.push_back(encoded);
    return forms;
}

} // namespace kestros
