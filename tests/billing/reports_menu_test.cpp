// The report entries of the main form's menus: enabled, and each starts its run.
#include <gtest/gtest.h>

#include <string>

#include "app/form_links.h"
#include "jobs/main_form.h"
#include "tests/billing/reports_fixture.h"

namespace {

struct MenuCase {
    const char* name;
    char title;
    char item;
    const char* firstMessage;
    const char* title_;
    const char* thenMessage = nullptr;  // the one after it (titled "WARNING"), when there is one
};

class ReportsMenuTest : public reportstest::BillingTest,
                        public ::testing::WithParamInterface<MenuCase> {
  protected:
    ReportsMenuTest() { app::connectForms(); }
    ~ReportsMenuTest() override { app::disconnectForms(); }
};

TEST_P(ReportsMenuTest, EntryStartsItsRun) {
    const MenuCase& c = GetParam();
    h.show<Korv2>();  // today's file, 05-01-95.KRV, is made empty
    h.press(dos::key::alt(c.title));
    h.press(c.item);
    answer(c.firstMessage, c.title_, dos::key::Enter);
    if (c.thenMessage != nullptr) {
        answer(c.thenMessage, "WARNING", dos::key::Enter);
    }
    EXPECT_TRUE(h.running());
    EXPECT_FALSE(h.openMessage().has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ReportsMenuTest,
    ::testing::Values(
        MenuCase{"Courier", 'R', 'C', "No Jobs in current file", "No Data"},
        MenuCase{"Billing", 'R', 'B', "Please insert paper and be sure printer is connected.",
                 "Ready Printer", "Report file [BILLING.RPT] missing"},
        MenuCase{"Envelopes", 'I', 'P', "BILLING.TMP file missing from last billing", "Error!"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
