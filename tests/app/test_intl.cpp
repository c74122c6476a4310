// The short date order, and text boxes without their context menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/basNoContextMenu.h"
#include "app/basOrvikMain_intl.h"
#include "platform/forms/controls.h"
#include "platform/win/locale.h"

namespace test_intl {

namespace {

struct OrderCase {
    const char* format;
    const char* order;
};

TEST(ShortDateOrder, Table) {
    const OrderCase cases[] = {
        {"dd.MM.yyyy", "dd/mm/yy"}, {"M/d/yyyy", "mm/dd/yy"}, {"yyyy-MM-dd", "yy/mm/dd"},
        {"yy/dd/MM", "yy/dd/mm"},   {"d/M/yy", "dd/mm/yy"},   {"MM/dd/yy", "mm/dd/yy"},
        {"d MMM yyyy", "dd/mm/yy"}, {"yyyy/M/d", "yy/mm/dd"}, {"DD.MM.YYYY", "dd/mm/yy"},
        // Month first, year between month and day: the third rule.
        {"M/yyyy/d", "yy/mm/dd"},
        {"", ""},
        {"MM/yyyy", "dd/mm/yy"},  // no day: 0 comes first
        {"d/yyyy/M", ""},
        {"hh:mm", ""},  // no day and no year: no rule holds
    };
    for (const OrderCase& c : cases) EXPECT_EQ(basOrvikMain::ShortDateOrderOf(c.format), c.order) << c.format;
}

TEST(ShortDateOrder, FromTheUsersLocale) {
    const std::string order = basOrvikMain::GetShortDateOrder();
    EXPECT_EQ(order, basOrvikMain::ShortDateOrderOf(win::ShortDateFormat()));
    EXPECT_FALSE(win::ShortDateFormat().empty());
    EXPECT_NE(order, "");
}

class TextForm : public forms::Form {
public:
    forms::TextBox txb{*this};
};

TEST(NoContextMenu, EachTextBoxKeepsItsOwnSetting) {
    auto chart = std::make_unique<TextForm>();
    auto write = std::make_unique<TextForm>();
    chart->Show();
    write->Show();
    EXPECT_TRUE(chart->txb.ContextMenuEnabled());
    basNoContextMenu::SubclassNoContextMenu(chart->txb);
    basNoContextMenu::SubclassNoContextMenu(write->txb);  // a second box at the same time
    EXPECT_FALSE(chart->txb.ContextMenuEnabled());
    EXPECT_FALSE(write->txb.ContextMenuEnabled());
    // The second window going leaves the first one's box without its menu.
    basNoContextMenu::RemoveNoContextMenu(write->txb);
    write->Unload();
    EXPECT_FALSE(chart->txb.ContextMenuEnabled());
    // Removing from a box that never lost the menu changes nothing.
    TextForm never;
    basNoContextMenu::RemoveNoContextMenu(never.txb);
    EXPECT_TRUE(never.txb.ContextMenuEnabled());
    // Typing still works.
    chart->txb.TypeChar('A');
    chart->txb.TypeChar('b');
    EXPECT_EQ(chart->txb.Text(), "Ab");
    basNoContextMenu::RemoveNoContextMenu(chart->txb);
    EXPECT_TRUE(chart->txb.ContextMenuEnabled());
    chart->Unload();
}

}  // namespace

}  // namespace test_intl
