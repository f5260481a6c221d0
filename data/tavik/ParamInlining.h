#pragma once

#include "data/tavik/Params.h"

#include <string>
#include <string_view>

// A remote statement carries no bound parameters: the web server gets one text,
// so every parameter value is written into it as an SQL literal.
namespace kestros::remote {

// The literal for one parameter, chosen by its data type: texts (and types
// without a rule of their own) in single quotes with inner quotes doubled;
// whole numbers in decimal; floating point and currency with four decimals and
// a point; dates as 'mm/dd/yyyy' (a time of day is dropped); times as
// 'hh:nn:ss'; raw bytes as a hexadecimal literal X'...'. A parameter never given
// a value has the unknown type and becomes ''. Throws ConversionError for a NULL
// floating point, currency, date or time value, and for a value that cannot be
// read as its type (a text that is no number for an integer parameter).
std::string paramLiteral(const Param& param);

// The statement with its line breaks turned into blanks, "=:" spaced to "= :",
// and, parameter by parameter in list order, every whole-word ":name" (name
// compared without regard to case) replaced by the parameter's literal. All of
// that happens outside quoted stretches only (splitQuotedStretches), and text
// that came in as a literal is never searched again, so no value, typed into
// the statement or given as a parameter, can change another. Every literal is
// formed first, so a value that cannot be written fails before anything else
// happens.
std::string inlineParams(std::string_view statement, const ParamList& params);

// Tab, LF, CR, space, "!", "(", ")", ",", "." and "?": what may stand next to a
// placeholder for it to count as a whole word.
bool isWordDelimiter(char c);

} // namespace kestros::remote
