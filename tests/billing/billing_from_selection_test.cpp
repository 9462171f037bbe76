// A billing run started the operator's way: files picked in the billing file selection and
// Begin pressed; the selection window stays with its list afterwards.
#include <string>
#include <vector>

#include "billing/billing_menu.h"
#include "billing/file_selection.h"
#include "billing/unrated_list.h"
#include "billing_run_fixture.h"

namespace {

using billingtest::BillingTest;
using billingtest::job;

class FromSelectionTest : public BillingTest {
  protected:
    void openAndPick(const std::vector<std::string>& names) {
        h.start([] {
            billing::ShowBillingSelection();
            tk::run();
        });
        for (const std::string& name : names) {
            h.run([name] {
                Filesel& f = tk::form<Filesel>();
                f.File1.SetFocus();
                for (int i = 0; i < f.File1.ListCount(); ++i) {
                    if (f.File1.List(i) == name) {
                        f.File1.SetListIndex(i);
                    }
                }
            });
            h.press(dos::key::Enter);
        }
    }
};

TEST_F(FromSelectionTest, BeginPrintsTheInvoicesOfThePickedFiles) {
    day("05-01-95.KRV", {job("ACME", "10"), job("OTHER", "5", 2)});
    day("05-02-95.KRV", {job("ACME", "20")});
    day("05-03-95.KRV", {job("ACME", "40")});
    openAndPick({"05-01-95.KRV", "05-02-95.KRV"});
    h.run([] { tk::form<Filesel>().List1.SetListIndex(0); });
    h.press(dos::key::alt('B'));
    answerInvoiceFor("ACME", 'Y');
    ASSERT_TRUE(h.openMessage());
    EXPECT_EQ(openText(), "Total of: 1 Invoices printed\rTotal amount: $ 30");
    h.press(dos::key::Enter);
    EXPECT_TRUE(h.running());
    EXPECT_TRUE(tk::form<Filesel>().Visible());
    EXPECT_EQ(tk::form<Filesel>().Selection(),
              (std::vector<std::string>{"05-01-95.KRV", "05-02-95.KRV"}));
    EXPECT_EQ(billingtest::linesOf(h.printed("LPT1")).size(), 54u);
    EXPECT_EQ(h.dir().read("korv1.inv"), "1\r\n");
    // The run selected each entry in turn as it read the file: the last one stays selected.
    EXPECT_EQ(tk::form<Filesel>().List1.ListIndex(), 1);
}

TEST_F(FromSelectionTest, AFileThatCannotBeReadStaysSelected) {
    day("05-01-95.KRV", {job("ACME", "10")});
    day("05-02-95.KRV", {job("ACME", "20")});
    day("05-03-95.KRV", {job("ACME", "40")});
    openAndPick({"05-01-95.KRV", "05-02-95.KRV", "05-03-95.KRV"});
    dos::failNext(dos::FileOp::Read, dos::ErrorKind::DeviceIO);  // the first file's jobs
    h.press(dos::key::alt('B'));
    ASSERT_TRUE(h.openMessage());
    EXPECT_EQ(openText(), "Error accessing Drive C:");
    h.press(dos::key::Enter);
    EXPECT_EQ(tk::form<Filesel>().List1.Text(), "05-01-95.KRV");
    EXPECT_EQ(h.printed("LPT1"), "");
}

TEST_F(FromSelectionTest, CancelAtTheUnratedListLeavesTheSelectionReadyForAnotherBegin) {
    day("05-01-95.KRV", {job("ACME", ""), job("ACME", "10")});
    openAndPick({"05-01-95.KRV"});
    h.press(dos::key::alt('B'));
    ASSERT_TRUE(tk::isLoaded<Problist>());
    h.press(dos::key::alt('C'));
    h.press('C');  // Cancel: the jobs are to be corrected first
    EXPECT_FALSE(tk::isLoaded<Problist>());
    EXPECT_EQ(h.printed("LPT1"), "");
    EXPECT_EQ(core::appState().FileSelMode, 2);
    // Begin again: the list is shown afresh and the run goes on this time.
    h.press(dos::key::alt('B'));
    ASSERT_TRUE(tk::isLoaded<Problist>());
    EXPECT_EQ(tk::form<Problist>().List1.ListCount(), 1);
    h.press(dos::key::Esc);
    answerInvoiceFor("ACME", 'Y');
    h.press(dos::key::Enter);
    EXPECT_EQ(billingtest::linesOf(h.printed("LPT1")).size(), 54u);
}

}  // namespace
