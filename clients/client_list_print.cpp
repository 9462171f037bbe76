#include "clients/client_list_print.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "boxes/messages.h"
#include "clients/client_file_error.h"
#include "core/app_state.h"
#include "core/client_file.h"
#include "core/office_lock.h"
#include "dos/basic.h"
#include "dos/clock.h"
#include "dos/error.h"
#include "dos/printer.h"
#include "toolkit/toolkit.h"

namespace clients {

namespace {

constexpr std::string_view kDateLine = "    Client Database                            Date: ";
constexpr std::string_view kNumbersHeading =
    "    Client Name:                               Account/Phone:     Client #:";
constexpr std::string_view kListHeading =
    "    Name/Addr/Contact:                         Phone/City:   Client #:";
constexpr std::string_view kIndent = "    ";
constexpr int kNumbersPage = 50;  // client lines on a sheet
constexpr int kListPage = 12;     // client blocks on a sheet

std::string hyphens() {
    return std::string(kIndent) + std::string(72, '-');
}

// One run of either list: the headers, the client entries and the sheet ends.
class ClientListPrint {
  public:
    explicit ClientListPrint(ClientListKind kind) : kind_(kind) {}

    void firstHeader() {
        for (int i = 0; i < 3; ++i) {
            line("");
        }
        line(std::string(kDateLine) + dos::dateText());
        line("");
        if (kind_ == ClientListKind::Numbers) {
            numbersHeading();
        } else {
            line("");
            listHeading();
        }
    }

    void nextHeader() {
        for (int i = 0, blank = kind_ == ClientListKind::Numbers ? 5 : 6; i < blank; ++i) {
            line("");
        }
        if (kind_ == ClientListKind::Numbers) {
            numbersHeading();
        } else {
            listHeading();
        }
    }

    void entry(const core::ClientRecord& rec, int n) {
        line(clientNumberLine(rec, n));
        if (kind_ == ClientListKind::Full) {
            line(std::string(kIndent) + rec.Address.str() + std::string(13, ' ') + rec.City.str());
            line(std::string(kIndent) + rec.Contact.str());
            line("");
        }
    }

    int pageSize() const { return kind_ == ClientListKind::Numbers ? kNumbersPage : kListPage; }

    // The end of a sheet: the printer is told, and a hand-fed one waits for the operator.
    // False when the operator cancels.
    bool sheetDone() {
        endSheet();
        if (tk::printer().FeedsItself()) {
            return true;
        }
        return tk::MsgBox("Continue Printing? Eject page when done\rand insert a new one. . .",
                          tk::MbOkCancel, "Account printing") == tk::IdOk;
    }

    // The end of the run: the last sheet ends unless nothing was printed on it.
    void finish() {
        if (sheetOpen_) {
            endSheet();
        }
        tk::printer().EndDoc();
    }

  private:
    void line(std::string_view text) {
        tk::printer().PrintLine(text);
        sheetOpen_ = true;
    }
    void endSheet() {
        tk::printer().EndSheet();
        sheetOpen_ = false;
    }
    void numbersHeading() {
        line(kNumbersHeading);
        line(hyphens());
    }
    void listHeading() {
        // The heading and the rule go out as one print line (146 characters).
        tk::printer().Print(kListHeading);
        line(hyphens());
    }

    ClientListKind kind_;
    bool sheetOpen_ = false;
};

}  // namespace

std::string clientNumberLine(const core::ClientRecord& rec, int n) {
    std::string out(kIndent);
    out += rec.Name.view();
    out.append(13, ' ');
    out += rec.Phone.view();
    out.append(3, ' ');
    out += dos::basic::printNumber(n);
    return out;
}

void printClients(ClientListKind kind) {
    const core::AppState& app = core::appState();
    boxes::SelectPrinterPort();
    if (app.ClientCount == 0) {
        tk::MsgBox("No data in client file: CLIENT.DAT", tk::MbOk);
        return;
    }
    const dos::PrintRun run;  // ends on every way out, a failed CLIENT.DAT too
    ClientListPrint print(kind);
    core::ClientFile file;
    try {
        print.firstHeader();
        file.open("client.dat");
        // Clients other screens added since the count was taken are on the list too.
        const int last = core::office() != nullptr ? std::max<int>(app.ClientCount, file.count())
                                                   : app.ClientCount;
        core::ClientRecord rec;
        int onPage = 0;
        for (int n = 1; n <= last; ++n) {
            // Records past the end of the file (a count taken before the file shrank) are no
            // clients: nothing is printed for them.
            if (!file.read(n, rec) && n > file.count()) {
                break;
            }
            if (core::nameStartsWithVacantMark(rec)) {
                continue;
            }
            print.entry(rec, n);
            if (++onPage == print.pageSize()) {
                if (!print.sheetDone()) {
                    file.close();
                    tk::printer().EndDoc();
                    return;
                }
                onPage = 0;
                print.nextHeader();
            }
        }
        file.close();
        print.finish();
    } catch (const dos::DosError& e) {
        file.close();
        if (core::isPrinterFailure(e.kind())) {
            boxes::ShowPrinterNotReady("Error!");
        } else {
            reportClientFileError(e);
        }
    }
}

void PrintClientNumbers() {
    printClients(ClientListKind::Numbers);
}

void PrintClientList() {
    printClients(ClientListKind::Full);
}

}  // namespace clients
