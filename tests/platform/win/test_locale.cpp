// The short date format follows the user's locale.
#include <gtest/gtest.h>

#include <QLocale>

#include "platform/win/locale.h"

namespace test_locale {

namespace {

// The default locale is process-wide, so a test's change must be undone: saved_,
// default-constructed before the test body, holds the default of that moment, and TearDown puts it
// back.
class ShortDate : public ::testing::Test {
protected:
    void TearDown() override { QLocale::setDefault(saved_); }
    QLocale saved_;
};

TEST_F(ShortDate, FollowsTheLocale) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(win::ShortDateFormat(), QLocale(QLocale::German, QLocale::Germany).dateFormat(QLocale::ShortFormat).toStdString());
    // Comparing first positions checks field order whatever the separators: in dd.MM.yy, 'd' is at
    // 0 and 'M' at 3.
    EXPECT_LT(win::ShortDateFormat().find('d'), win::ShortDateFormat().find('M'));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const std::string us = win::ShortDateFormat();
    EXPECT_LT(us.find('M'), us.find('d'));
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    const std::string jp = win::ShortDateFormat();
    EXPECT_LT(jp.find('y'), jp.find('M'));
}

}  // namespace

}  // namespace test_locale
