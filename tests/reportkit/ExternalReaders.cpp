/*
 * Runs outside tools on files and turns what they print into values a test can compare. runProgram
 * starts the tools and reports a failed start, a crash and a timeout alike as exit code -1, so its
 * callers only test for zero and otherwise throw std::runtime_error with the tool's output. The
 * readers then cut standard output into pages, words, cells or records, line by line or with a
 * regular expression. cellAt and fileText run no tool and answer with a null pointer or an empty
 * string instead of throwing.
 */
#include "ExternalReaders.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryFile>

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace kestros::test {
namespace {

QString q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// "&amp;" is decoded last, so that "&amp;lt;" ends as the text "&lt;" and not as "<". The search
// goes on one past the replacement for the same reason: "&amp;amp;" becomes "&amp;" and is not
// decoded twice.
std::string unescapeXml(std::string s) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities)
        for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
            s.replace(at, std::char_traits<char>::length(from), to);
    return s;
}

// Prints every non-empty cell of the active sheet, one per line.
constexpr const char* kOpenpyxlDump = R"(
import sys, datetime, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb[sys.argv[2]] if len(sys.argv) > 2 else wb.active
for row in ws.iter_rows():
    for c in row:
        if c.value is None:
            continue
        if c.is_date:
            t, v = 'd', c.value.isoformat()
        elif isinstance(c.value, bool):
            t, v = 'b', str(c.value)
        elif isinstance(c.value, (int, float)):
            t, v = 'n', repr(float(c.value))
        else:
            t, v = 's', str(c.value).replace('\n', '\\n')
        print('%d\t%d\t%s\t%s\t%s' % (c.row, c.column, t, c.number_format, v))
)";

} // namespace

ProgramRun runProgram(const QString& program, const QStringList& arguments, int timeoutMs) {
    QProcess p;
    p.start(program, arguments);
    ProgramRun run;
    // A failed start leaves err empty, and a timeout sets it to "timed out"; both keep the default
    // exit code -1.
    if (!p.waitForStarted(30000))
        return run;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        // Waits for the killed process to end, so that it is not still running when p is
        // destroyed.
        p.waitForFinished();
        run.err = "timed out";
        return run;
    }
    // After a crash exitCode() means nothing, so -1 stands in and cannot pass for success.
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = p.readAllStandardOutput().toStdString();
    run.err = p.readAllStandardError().toStdString();
    return run;
}

std::string pdfText(const std::filesystem::path& pdf, bool layout) {
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    // The final "-" makes pdftotext write to standard output instead of a file beside the PDF.
    args << q(pdf) << QStringLiteral("-");
    const ProgramRun run = runProgram(QStringLiteral("pdftotext"), args);
    if (run.exitCode != 0)
        throw std::runtime_error("pdftotext failed on " + pdf.string() + ": " + run.err);
    return run.out;
}

std::vector<PdfWord> pdfWords(const std::filesystem::path& pdf) {
    const ProgramRun run = runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), q(pdf), QStringLiteral("-")});
    if (run.exitCode != 0)
        throw std::runtime_error("pdftotext -bbox failed on " + pdf.string() + ": " + run.err);
    std::vector<PdfWord> words;
    // The raw string needs its own delimiter "re", because the pattern holds )" and a plain raw
    // string would end there. The text group stops at "<", which is enough since a "<" inside a
    // word arrives escaped.
    const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    // Counts the opening page tags met so far: the first raises it to 1 before that page's words
    // are read, which makes PdfWord::page 1-based.
    int page = 0;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("<page ") != std::string::npos)
            ++page;
        std::smatch m;
        if (std::regex_search(line, m, word))
            words.push_back(PdfWord{page, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]),
                                    unescapeXml(m[5])});
    }
    return words;
}

int pdfPageCount(const std::filesystem::path& pdf) {
    const ProgramRun run = runProgram(QStringLiteral("pdfinfo"), {q(pdf)});
    std::smatch m;
    const std::regex pages(R"(Pages:\s+(\d+))");
    // An answer without a page count is treated as a failure too. The match refers into run.out,
    // so run has to live until the number is read.
    if (run.exitCode != 0 || !std::regex_search(run.out, m, pages))
        throw std::runtime_error("pdfinfo failed on " + pdf.string() + ": " + run.err);
    return std::stoi(m[1]);
}

std::filesystem::path libreOfficeConvert(const std::filesystem::path& work, const std::vector<std::filesystem::path>& files,
                                         const QString& convertTo, const QString& inFilter) {
    // Numbers the calls of the whole process: the first works in libreoffice-1, the next in
    // libreoffice-2, even when they are given the same work folder.
    static int calls = 0;
    const std::filesystem::path call = work / ("libreoffice-" + std::to_string(++calls));
    const std::filesystem::path out = call / "out";
    std::filesystem::create_directories(out);
    // Two runs sharing a profile do not mix: each call has its own.
    QStringList args{QStringLiteral("-env:UserInstallation=file://") + q(call / "profile"), QStringLiteral("--headless"),
                     QStringLiteral("--norestore")};
    if (!inFilter.isEmpty())
        args << QStringLiteral("--infilter=") + inFilter;
    args << QStringLiteral("--convert-to") << convertTo << QStringLiteral("--outdir") << q(out);
    for (const auto& f : files)
        args << q(f);
    const ProgramRun run = runProgram(QStringLiteral("soffice"), args, 240000);
    if (run.exitCode != 0)
        throw std::runtime_error("LibreOffice failed (" + std::to_string(run.exitCode) + "): " + run.out + run.err);
    return out;
}

std::vector<std::string> xlsxSheetNames(const std::filesystem::path& xlsx) {
    // The first "\n" is a line break between two Python statements; the "\\n" reaches Python as an
    // escape inside its own string, the separator that puts one name on a line.
    const ProgramRun run = runProgram(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"), QStringLiteral("import sys, openpyxl\nprint('\\n'.join(openpyxl.load_workbook(sys.argv[1], read_only=True).sheetnames))"),
         q(xlsx)});
    if (run.exitCode != 0)
        throw std::runtime_error("openpyxl could not read " + xlsx.string() + ": " + run.err);
    std::vector<std::string> names;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
        names.push_back(line);
    return names;
}

// The script skips empty cells and prints numbers as floats, so a 3 comes back as "3.0". A line
// break inside a text comes back as a backslash and an "n", which keeps each cell on one line.
std::vector<SheetCell> xlsxCells(const std::filesystem::path& xlsx, const std::string& sheet) {
    // Debian's python, which sees Debian's openpyxl whatever else is on PATH.
    QStringList arguments{QStringLiteral("-c"), QString::fromUtf8(kOpenpyxlDump), q(xlsx)};
    // The script looks a sheet up by name only when it gets a second argument, so none is passed
    // for the active sheet.
    if (!sheet.empty())
        arguments.push_back(QString::fromStdString(sheet));
    const ProgramRun run = runProgram(QStringLiteral("/usr/bin/python3"), arguments);
    if (run.exitCode != 0)
        throw std::runtime_error("openpyxl could not read " + xlsx.string() + ": " + run.err);
    std::vector<SheetCell> cells;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream parts(line);
        SheetCell c;
        std::string row, column, type;
        std::getline(parts, row, '\t');
        std::getline(parts, column, '\t');
        std::getline(parts, type, '\t');
        std::getline(parts, c.format, '\t');
        // Read up to the end of the line and not to a tab, so tabs within a value survive.
        std::getline(parts, c.value);
        c.row = std::stoi(row);
        c.column = std::stoi(column);
        c.type = type.empty() ? '?' : type[0];
        cells.push_back(std::move(c));
    }
    return cells;
}

// The pointer leads into the caller's vector and is valid only while that vector lives unchanged.
// Null also stands for an empty cell, since xlsxCells does not list those.
const SheetCell* cellAt(const std::vector<SheetCell>& cells, int row, int column) {
    for (const SheetCell& c : cells)
        if (c.row == row && c.column == column)
            return &c;
    return nullptr;
}

// Binary mode keeps the bytes as they are, line ends included. A file that cannot be opened gives
// the same empty string as an empty one.
std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace kestros::test

namespace kestros::test {

std::vector<IsqlRow> isqlRows(const std::filesystem::path& database, const std::string& statements) {
    QTemporaryFile script;
    if (!script.open())
        throw std::runtime_error("no script file for isql-fb");
    const std::string text = "set list on;\n" + statements + "\n";
    script.write(text.data(), static_cast<qint64>(text.size()));
    // isql-fb opens the script by name, so the text must have left this process's buffer before it
    // starts. The file is removed when script goes out of scope, after the run.
    script.flush();
    const ProgramRun run = runProgram(QStringLiteral("isql-fb"),
                                      {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                       QStringLiteral("-i"), script.fileName(), q(database)});
    // Any text on standard error counts as failure, even with exit code zero.
    if (run.exitCode != 0 || !run.err.empty())
        throw std::runtime_error("isql-fb failed: " + run.err + run.out);
    std::vector<IsqlRow> rows;
    std::istringstream lines(run.out);
    std::string line;
    bool inRow = false;
    while (std::getline(lines, line)) {
        // A line such as "ID    7" is cut at its first space into the name "ID" and, past the
        // padding, the value "7". If a record has two columns of one name, the later value
        // replaces the earlier.
        const std::size_t nameEnd = line.find(' ');
        if (line.empty() || nameEnd == std::string::npos) {
            inRow = false;
            continue;
        }
        // A record is opened by its first name and value, not by the blank line before it, so
        // several blank lines in a row add no empty records.
        if (!inRow)
            rows.emplace_back();
        inRow = true;
        rows.back()[line.substr(0, nameEnd)] = line.substr(line.find_first_not_of(' ', nameEnd));
    }
    return rows;
}

} // namespace kestros::test
