// What a print command left on a pipe: or pdf: port, as the office would find it: the jobs a
// logging queue command received one by one, and the PDF files of a directory with their text.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dos/devices.h"

namespace korvtest {

// A pipe: target that appends each job to jobs.txt (in the working directory), ended by a line
// "<end of job>".
inline std::string loggingQueue(const std::string& options = "") {
    return "pipe:cat >> jobs.txt; echo '<end of job>' >> jobs.txt" + options;
}

// The jobs of that log, in order.
inline std::vector<std::string> jobsOf(const std::string& log) {
    static const std::string kEnd = "<end of job>\n";
    std::vector<std::string> jobs;
    std::size_t from = 0;
    for (std::size_t at = log.find(kEnd); at != std::string::npos; at = log.find(kEnd, from)) {
        jobs.push_back(log.substr(from, at - from));
        from = at + kEnd.size();
    }
    return jobs;
}

// Whether pdftotext (poppler-utils) is there to read PDF files back.
inline bool canReadPdfs() {
    return std::system("command -v pdftotext >/dev/null 2>&1") == 0;
}

// The files of dir by name, hidden ones (a .part left behind) included.
inline std::vector<std::string> namesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The text of a PDF file as pdftotext gives it.
inline std::string pdfText(const std::filesystem::path& pdf) {
    std::string out;
    const std::string command = "pdftotext -layout '" + pdf.string() + "' - 2>/dev/null";
    if (std::FILE* f = ::popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
            out.append(buf, n);
        }
        ::pclose(f);
    }
    return out;
}

}  // namespace korvtest
