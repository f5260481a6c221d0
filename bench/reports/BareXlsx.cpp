#include "bench/reports/BareXlsx.h"

#include "bench/reports/WholeStatement.h"

#include <xlsxwriter.h>

#include <stdexcept>

namespace kestros::bench {

void writeStatementCellsXlsx(const MemTable& table, const std::string& file) {
    const StatementColumns columns(table);
    const auto& [date, text, lote, venda, valor] = columns;

    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(file.c_str(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Extrato");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* day = workbook_add_format(book);
    format_set_num_format(day, "dd/mm/yyyy");
    lxw_format* money = workbook_add_format(book);
    format_set_num_format(money, "#,##0.00");
    const double widths[] = {9.8, 53.2, 11.1, 13.3, 13.3};
    for (lxw_col_t c = 0; c < 5; ++c)
        worksheet_set_column(sheet, c, c, widths[c], nullptr);
    const char* titles[] = {"Data", "Histórico", "Carreg.", "Venda", "Valor"};
    for (lxw_col_t c = 0; c < 5; ++c)
        worksheet_write_string(sheet, 0, c, titles[c], bold);
    std::string history;
    for (std::size_t p = 0; p < table.recordCount(); ++p) {
        const std::size_t row = table.dataRowAt(p);
        const auto r = static_cast<lxw_row_t>(p + 1);
        if (!date.isNull(row))
            worksheet_write_number(sheet, r, 0, date.fixedAt<std::int32_t>(row), day);
        history.assign(text.textAt(row));
        if (!history.empty())
            worksheet_write_string(sheet, r, 1, history.c_str(), nullptr);
        if (!lote.isNull(row))
            worksheet_write_number(sheet, r, 2, lote.fixedAt<std::int32_t>(row), nullptr);
        if (!venda.isNull(row))
            worksheet_write_number(sheet, r, 3, venda.fixedAt<double>(row), money);
        if (!valor.isNull(row))
            worksheet_write_number(sheet, r, 4, valor.fixedAt<double>(row), money);
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        throw std::runtime_error("libxlsxwriter could not write " + file);
}

} // namespace kestros::bench
