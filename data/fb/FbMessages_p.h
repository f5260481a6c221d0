#pragma once

// Building input messages; internal to data/fb.

#include "data/fb/FbStatement.h"

#include <vector>

namespace kestros::fb {

// The input message of one execution: a metadata made to fit the values given
// (so Firebird does the conversions to the placeholders' own types) and its buffer.
class InputMessage {
public:
    InputMessage(Status& st, Firebird::IStatement& stmt, Firebird::IAttachment& att, Firebird::ITransaction& tra,
                 const std::vector<BoundParam>& params);

    Firebird::IMessageMetadata* metadata() const { return meta_.get(); }
    unsigned char* buffer() { return buffer_.data(); }

private:
    Ref<Firebird::IMessageMetadata> meta_;
    std::vector<unsigned char> buffer_;
};

} // namespace kestros::fb
