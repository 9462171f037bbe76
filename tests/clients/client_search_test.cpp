// The client list's search: what a search string finds, in what order, and its limits.
#include <numeric>

#include "tests/clients/clients_fixture.h"

namespace {

using korvtest::client;
using korvtest::ClientsTest;
using korvtest::padded;

struct SearchCase {
    std::string typed;
    std::vector<int> found;  // client numbers listed, in the list's order; empty: no match
};

class ClientSearchTest : public ClientsTest {
  protected:
    std::vector<int> listedNumbers() {
        std::vector<int> numbers;
        for (const std::string& l : listed()) {
            numbers.push_back(std::stoi(l.substr(52)));
        }
        return numbers;
    }
    // 120 clients; the named ones below, the rest "FILLER" with a phone without 1 or 2.
    void fileOf120() {
        std::vector<core::ClientRecord> recs(120, client("FILLER", "000-0000"));
        recs[2] = client("Acme Freight", "555-0303");      // 3
        recs[6] = client("BAYSIDE PRINTERS", "555-0707");  // 7
        recs[11] = client("ZEPHYR", "555-9999");           // 12
        recs[40] = core::ClientRecord::vacant();           // 41, removed
        recs[41] = client(" LEADING BLANK", "555-4343");   // 42
        recs[50] = client("WILLOW 12 LANE", "555-5151");   // 51: the digits in the name
        recs[51] = client("VOLT", "212-0000");             // 52: the digits in the phone
        recs[111] = client("YARROW", "555-8888");          // 112
        recs[119] = client("XENON", "555-7777");           // 120
        clients(recs);
    }
};

TEST_F(ClientSearchTest, WhatASearchStringFinds) {
    fileOf120();
    openList();
    const std::vector<SearchCase> table = {
        {"acme", {3}},
        {"ACME FREIGHT", {3}},
        {"bAySiDe", {7}},
        {"printers" + std::string(19, ' ') + "555", {7}},  // across name padding and phone
        {"12", {52, 51, 120, 112, 12}},  // by name: VOLT, WILLOW, XENON, YARROW, ZEPHYR
        {"leading", {42}},               // a name beginning with a blank is listed
        {"empty", {}},                   // the removed client is never listed
        {"NOBODY", {}},
    };
    for (const SearchCase& t : table) {
        h.clearMessages();
        search(t.typed);
        if (t.found.empty()) {
            std::string upper = t.typed;  // the message shows it upper-cased
            for (char& c : upper) {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            const tk::Dialog d = answer();
            EXPECT_EQ(d.text, upper + " not found in client database");
            EXPECT_EQ(d.title, "No Match");
            EXPECT_EQ(d.buttons, tk::MbOk);
            EXPECT_TRUE(listed().empty()) << t.typed;
            continue;
        }
        EXPECT_FALSE(h.openMessage().has_value()) << t.typed;
        EXPECT_EQ(listedNumbers(), t.found) << t.typed;
        // The first line is selected and is the selected client.
        EXPECT_EQ(list().Clientlist.ListIndex(), 0) << t.typed;
        EXPECT_EQ(app().SelectedClientNo, t.found.front()) << t.typed;
        EXPECT_TRUE(list().Clientlist.HasFocus()) << t.typed;
        EXPECT_EQ(list().Height(), Korv1::kListHeight);
    }
}

TEST_F(ClientSearchTest, ASingleBlankFindsEveryClientThatIsNotRemoved) {
    fileOf120();
    openList();
    search(" ");
    std::vector<int> numbers = listedNumbers();
    EXPECT_EQ(numbers.size(), 119u);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 41), 0);
    EXPECT_EQ(numbers.front(), 42);  // " LEADING BLANK" sorts first
}

TEST_F(ClientSearchTest, TheListShowsNamePhoneAndNumberInTheirColumns) {
    clients({client("Acme Freight", "555-0303"), client("BAYSIDE", "555-0707")});
    openList();
    search("a");
    ASSERT_EQ(listed().size(), 2u);
    EXPECT_EQ(listed()[0],
              "  " + padded("Acme Freight", 30) + "     " + padded("555-0303", 15) + " 1");
    // On the screen: the list below the column captions, inside the window from column 10.
    std::string captions(61, ' ');
    captions.replace(1, 5, "Name:");
    captions.replace(39, 10, "Account #:");
    captions.replace(52, 9, "Client #:");
    EXPECT_EQ(h.row(8).substr(9, 61), captions);
    EXPECT_EQ(h.row(9).substr(9, listed()[0].size()), listed()[0]);
    EXPECT_NE(h.row(10).find("BAYSIDE"), std::string::npos);
}

TEST_F(ClientSearchTest, ClientNumbersOfEveryLengthAreReadBackFromFullPhoneFields) {
    // Clients 7, 42, 512, 4096 and 12345 with their phone fields full to the last column.
    std::vector<core::ClientRecord> recs(12345, core::ClientRecord::vacant());
    const std::vector<int> numbers = {7, 42, 512, 4096, 12345};
    for (int n : numbers) {
        recs[static_cast<std::size_t>(n - 1)] =
            client("CLIENT " + std::to_string(n), "123456789012345");
    }
    clients(recs);
    openList();
    for (int n : numbers) {
        search("CLIENT " + std::to_string(n) + " ");
        ASSERT_EQ(listed().size(), 1u) << n;
        EXPECT_EQ(app().SelectedClientNo, n);
        EXPECT_EQ(app().SelectedClient.Name.trimmed(), "CLIENT " + std::to_string(n));
        h.press(dos::key::Enter);  // Choose for the job
        EXPECT_EQ(main().Clientnobox.Text(), std::to_string(n));
        h.run([this] { list().SetFocus(); });
    }
}

TEST_F(ClientSearchTest, FiveHundredMatchesAreListed) {
    clients(std::vector<core::ClientRecord>(500, client("SAME NAME")));
    openList();
    search("same");
    EXPECT_FALSE(h.openMessage().has_value());
    EXPECT_EQ(listed().size(), 500u);
    EXPECT_EQ(list().Height(), Korv1::kListHeight);
}

TEST_F(ClientSearchTest, TheFiveHundredAndFirstMatchEndsTheSearchEmpty) {
    std::vector<core::ClientRecord> recs(501, client("SAME NAME"));
    recs.push_back(client("OTHER"));
    clients(recs);
    openList();
    search("other");  // first a search that shows the list
    ASSERT_EQ(list().Height(), Korv1::kListHeight);
    h.clearMessages();
    search("same");
    const tk::Dialog d = answer();
    EXPECT_EQ(d.text, "Please narrow search, too many matches");
    EXPECT_EQ(d.title, "Note");
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(list().Height(), Korv1::kEmptyHeight);
    EXPECT_FALSE(list().Clientlist.Visible());
    EXPECT_FALSE(h.shows("SAME NAME"));
}

TEST_F(ClientSearchTest, ACancelledOrEmptySearchEmptiesTheListAndKeepsTheSize) {
    clients({client("ACME")});
    openList();
    search("acme");
    ASSERT_EQ(listed().size(), 1u);
    h.press(dos::key::alt('S'));
    h.press(dos::key::Esc);  // the input box cancelled
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(list().Height(), Korv1::kListHeight);
    search("");
    EXPECT_TRUE(listed().empty());
    EXPECT_FALSE(h.openMessage().has_value());
    const tk::Dialog asked = h.messages().back();
    EXPECT_EQ(asked.text, "Please input a search-string:");
    EXPECT_EQ(asked.title, "Account Record Search");
    EXPECT_EQ(asked.defaultText, "");
}

TEST_F(ClientSearchTest, ASearchSeesClientsSavedAfterTheListOpened) {
    clients({client("ACME")});
    openList();
    clients({client("ACME"), client("ACME TWO")});
    search("acme");
    EXPECT_EQ(listed().size(), 2u);
}

}  // namespace
