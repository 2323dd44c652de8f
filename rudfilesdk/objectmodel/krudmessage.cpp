#include "rudfilesdk/objectmodel/krudmessage.h"

#include <climits>
#include <cstring>
#include <vector>

#include "rudfilesdk/base/kbase64.h"

namespace rudsdk_20102 {

namespace {
constexpr size_t kMaxValueLength = (INT_MAX / 4) * 3 - 8;
}  // namespace

KRudMessage::KRudMessage(const char* classText) { SetProperty("KRudMessageClass", classText); }

bool KRudMessage::SetProperty(const char* name, const char* value) {
    const KString key(name);
    if (mProperties.Find(key)) {
        return false;
    }
    const char* text = value ? value : "";
    const size_t length = std::strlen(text);
    // The Base64 form of the text and its terminating zero must fit an int.
    if (length > kMaxValueLength) {
        return false;
    }
    KString encoded;
    if (Base64EncodeToString(text, static_cast<int>(length) + 1, encoded) <= 0) {
        return false;
    }
    return mProperties.Insert(key, encoded).second;
}

bool KRudMessage::GetProperty(const char* name, KString& text) const {
    const auto* node = mProperties.Find(KString(name));
    if (!node) {
        return false;
    }
    const KString& encoded = node->mValue;
    std::vector<char> decoded(static_cast<size_t>(encoded.GetLen()) + 1, '\0');
    const int count = Base64Decode(encoded.Buffer(), encoded.GetLen(), decoded.data(),
                                   static_cast<int>(decoded.size()));
    if (count < 0) {
        return false;
    }
    // The bytes up to the first zero: the stored terminator, or an earlier one.
    text = KString(decoded.data(), ::strnlen(decoded.data(), static_cast<size_t>(count)));
    return true;
}

}  // namespace rudsdk_20102
