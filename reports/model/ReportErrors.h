#pragma once

#include "data/table/Error.h"

#include <string>

namespace kestros::reports {

// Errors of the report engine and its files. The messages are the ones a user
// is shown; the windows catch them at their boundary.
class ReportError : public Error {
public:
    using Error::Error;
};

// A text object's expression that cannot be evaluated: a field the data source
// lacks, an alias nobody registered, a bracket that is not closed. Found when
// the report is prepared, and named after the object.
class ExpressionError : public ReportError {
public:
    ExpressionError(std::string objectName, const std::string& message)
        : ReportError(message), objectName_(std::move(objectName)) {}
    const std::string& objectName() const { return objectName_; }

private:
    std::string objectName_;
};

// A model file that cannot be read. line and column are 1-based; 0 when the
// fault is not at a place in the text (a file that cannot be opened).
class ModelFileError : public ReportError {
public:
    ModelFileError(long long line, long long column, const std::string& message);
    long long line() const { return line_; }
    long long column() const { return column_; }
    const std::string& reason() const { return reason_; }

protected:
    // A fault at no place, shown as `message` itself.
    explicit ModelFileError(const std::string& message);

private:
    long long line_;
    long long column_;
    std::string reason_;
};

// A model file that is not there (a name typed into the file dialog, a file
// moved away since): there is nothing to read, and the user is told so.
class ModelFileMissing : public ModelFileError {
public:
    explicit ModelFileMissing(const std::string& fileName);
    const std::string& fileName() const { return fileName_; }

private:
    std::string fileName_;
};

} // namespace kestros::reports
