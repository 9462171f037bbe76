// make_demo_office DIR: writes the data files of the demo office into DIR, made by the record
// and settings writers of core/ so that every byte is what korvane itself writes: a dozen
// clients, a week of day files (some jobs not yet rated), korv.cfg and korv1.inv. The build
// adds devices.cfg (data/demo/) and the help text.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/client_record.h"
#include "core/job_record.h"
#include "core/settings_file.h"
#include "dos/textfile.h"

namespace {

namespace fs = std::filesystem;

// One row of the client table. The pointers refer to string literals, which live as long as the
// program.
struct Client {
    const char* name;
    const char* address;
    const char* city;
    const char* phone;
    const char* contact;
    std::int16_t billing;  // 1 monthly, 2 immediate, 3 bi-monthly
};

// Client n is record n of CLIENT.DAT.
const std::vector<Client> kClients = {
    {"Harbor Freight Lines", "12 Dock Street", "Portland ME 04101", "207-555-0101", "Ann Meyer", 1},
    {"Caf\x82 Rouge", "48 Market Square", "Portland ME 04101", "207-555-0102", "Jean Dubois", 1},
    {"Bayside Medical Lab", "300 Forest Avenue", "Portland ME 04102", "207-555-0103",
     "Dr. Karen Lowe", 1},
    {"Casco Bay Printing", "77 Commercial St", "Portland ME 04101", "207-555-0104", "Tom Reed", 1},
    {"Northwind Legal LLP", "1 Monument Square", "Portland ME 04101", "207-555-0105", "Laura Quinn",
     1},
    {"Pine State Realty", "220 Brighton Ave", "Portland ME 04102", "207-555-0106", "Mark Ellis", 3},
    {"Old Port Florist", "9 Exchange Street", "Portland ME 04101", "207-555-0107", "Rosa Diaz", 2},
    {"Maine Coast Bank", "100 Middle Street", "Portland ME 04101", "207-555-0108", "Helen Park", 1},
    {"Back Cove Dental", "415 Ocean Avenue", "Portland ME 04103", "207-555-0109", "Sam Ortiz", 1},
    {"Quarry Hill Gallery", "31 Free Street", "Portland ME 04101", "207-555-0110", "Iris Novak", 2},
    {"Fore River Machine", "600 Warren Ave", "Westbrook ME 04092", "207-555-0111", "Gus Larsen", 1},
    {"Union Station Books", "14 Congress St", "Portland ME 04101", "207-555-0112", "Mia Chen", 3},
};

struct Destination {
    const char* name;
    const char* address;
    const char* city;
};

// dayFile() picks an entry with k % 8, so the table needs at least eight, and a ninth would not be
// used without changing that number.
const std::vector<Destination> kDestinations = {
    {"Portland Jetport", "1001 Westbrook St", "Portland ME 04102"},
    {"Maine Medical Center", "22 Bramhall Street", "Portland ME 04102"},
    {"County Courthouse", "205 Newbury Street", "Portland ME 04101"},
    {"Brunswick Print Shop", "8 Maine Street", "Brunswick ME 04011"},
    {"Lewiston Supply Co", "150 Lisbon Street", "Lewiston ME 04240"},
    {"Bangor Savings", "99 Franklin Street", "Bangor ME 04401"},
    {"South Portland Depot", "40 Western Ave", "S Portland ME 04106"},
    {"Kennebunk Inn", "45 Main Street", "Kennebunk ME 04043"},
};

// Chosen with k % 3 in dayFile(), which ties that number to the length of this list.
const std::vector<const char*> kCouriers = {"Dave Pike", "Nora Vance", "Eli Brooks"};

// Cents as typed into a charge box: "45.50", "" for nothing.
std::string money(int cents) {
    if (cents == 0) {
        return "";
    }
    char buf[16];
    // The two-digit pad keeps small cents right: 1205 gives "12.05", not "12.5".
    std::snprintf(buf, sizeof buf, "%d.%02d", cents / 100, cents % 100);
    return buf;
}

void writeFile(const fs::path& path, const std::string& bytes) {
    // Binary mode keeps the bytes as they are, with no line end translation, and an existing file
    // is replaced.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that could not be opened leaves the stream failed and is caught here too. The flush
    // brings out write errors that would go unnoticed if the destructor wrote the last bytes.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// Works for any record type whose toBytes() returns a contiguous container of bytes. The local b
// keeps them alive while the string copies them.
template <class Rec>
std::string bytesOf(const Rec& rec) {
    const auto b = rec.toBytes();
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

std::string clientFile() {
    std::string bytes;
    for (const Client& c : kClients) {
        // A new record for each row, so no field carries over from the client before. The records
        // follow one another without a separator, in table order.
        core::ClientRecord r;
        r.Name = c.name;
        r.Address = c.address;
        r.City = c.city;
        r.Phone = c.phone;
        r.Contact = c.contact;
        r.BillingFrequency = c.billing;
        bytes += bytesOf(r);
    }
    return bytes;
}

// The jobs of day d (0 to 4): a fixed, varied pattern over the clients, destinations and
// couriers; the last job of some days is not rated yet (no total charge).
std::string dayFile(int d) {
    std::string bytes;
    // Gives 5, 8, 7, 6 and 5 jobs for days 0 to 4.
    const int jobs = 5 + (d * 3) % 4;
    for (int j = 0; j < jobs; ++j) {
        // Nearly every choice below derives from k, so each run makes the same jobs. Day 1, job 2
        // gives k = 17: client 1 + 119 % 12 = 12, destination 1 and courier 2.
        const int k = d * 7 + j * 5;
        // Client numbers start at 1, the table at 0, hence the - 1 on the next line. As 7 and 12
        // share no factor, twelve successive values of k would reach all twelve clients.
        const int clientNo = 1 + (k * 7) % static_cast<int>(kClients.size());
        const Client& c = kClients[static_cast<std::size_t>(clientNo - 1)];
        const Destination& dest = kDestinations[static_cast<std::size_t>(k % 8)];
        core::JobRecord r;
        r.ClientName = c.name;
        r.ClientAddress = c.address;
        r.ClientCity = c.city;
        r.DestName = dest.name;
        r.DestAddress = dest.address;
        r.DestCity = dest.city;
        r.Caller = c.contact;
        r.Pieces = std::to_string(1 + k % 4);
        r.Weight = std::to_string(2 + (k * 3) % 40);
        // The string_view makes this compare characters; two plain pointers would compare
        // addresses. It holds for entry 0 of the table, so when k is a multiple of 8.
        const bool air = dest.name == std::string_view("Portland Jetport");
        if (air) {
            r.Via = "Delta 1142";
            r.ETA = "14:30";
            r.BillNo = "006-" + std::to_string(40213377 + k);
        }
        // The step of 20 for each day is more than the eight jobs a day can have, so no number
        // occurs twice in the week.
        r.RefJob = "PO-" + std::to_string(4100 + d * 20 + j);
        r.Memo = j % 3 == 0 ? "Deliver to front desk" : "";
        r.Courier = kCouriers[static_cast<std::size_t>(k % 3)];
        // True for the last job of days 0, 2 and 4; its proof of delivery and charges are not set.
        const bool unrated = j == jobs - 1 && d % 2 == 0;
        if (!unrated) {
            r.POD = j % 2 == 0 ? "Signed J. Smith" : "Left with reception";
            // Amounts are whole cents, so the total is exact. For k = 0, 3500 + 1850 + 1000 =
            // 6350, written as "63.50". A charge of 0 becomes an empty string through money().
            const int airline = air ? 3500 + (k % 5) * 250 : 0;
            const int courier = 1850 + (k % 6) * 425;
            const int agent = k % 5 == 0 ? 1000 : 0;
            r.AirlineCharge = money(airline);
            r.CourierCharge = money(courier);
            r.AgentCharge = money(agent);
            r.TotalCharge = money(airline + courier + agent);
        }
        r.ClientNumber = static_cast<std::int16_t>(clientNo);
        r.BillingFrequency = c.billing;
        bytes += bytesOf(r);
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument is accepted. The exit code is 2 for wrong usage and 1 for a failure
    // while writing.
    if (argc != 2) {
        std::cerr << "usage: make_demo_office DIR\n";
        return 2;
    }
    try {
        const fs::path dir(argv[1]);
        // A directory that already exists is no error, so the program can be run again on the same
        // one.
        fs::create_directories(dir);
        writeFile(dir / "CLIENT.DAT", clientFile());
        // Monday 7 to Friday 11 December 2026.
        for (int d = 0; d < 5; ++d) {
            char name[16];
            // Day 0 gives "12-07-26.KRV" and day 4 "12-11-26.KRV": 12 characters and the closing
            // null fit the 16 bytes.
            std::snprintf(name, sizeof name, "12-%02d-26.KRV", 7 + d);
            writeFile(dir / name, dayFile(d));
        }
        writeFile(dir / std::string(core::SettingsFile::kFileName),
                  core::SettingsFile::format({"Harborside Couriers", "LPT1"}));
        // Written last; when an earlier step throws, the files already written stay in the
        // directory.
        writeFile(dir / "korv1.inv", dos::TextWriter().integerItem(1001).endItems().bytes());
    } catch (const std::exception& e) {
        std::cerr << "make_demo_office: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
