// The preview's outline model: one row per page, grown as pages come and
// emptied for a new preparation, consistent at every step.
#include "reports/widgets/PageListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kestros::reports {
namespace {

TEST(PageListModel, GrowsByInsertedRowsAndShrinksByAReset) {
    PageListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    model.setPageCount(1);
    model.setPageCount(4);
    model.setPageCount(4); // no news
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("Página 1"));
    EXPECT_EQ(model.data(model.index(3, 0), Qt::DisplayRole).toString(), QStringLiteral("Página 4"));
    EXPECT_FALSE(model.data(model.index(3, 0), Qt::DecorationRole).isValid());
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0) << "a list: rows have no children";
    EXPECT_FALSE(model.index(4, 0).isValid());

    model.setPageCount(2);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 2);
    model.setPageCount(0);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(reset.count(), 2);
}

} // namespace
} // namespace kestros::reports
