// The pages of a PDF compressed on a few threads of their own while the printing thread draws
// the next ones. Each worker compresses with a compressor of its own; the pages come back to
// the printing thread strictly in the order they were handed on, so that the file is the same
// whichever worker compressed which page. At most kInFlight pages are between the two at once,
// in buffers that go round again for the next pages.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace dos {

class PagePool {
  public:
    // Appends the compressed text of a page to out.
    using Compress = std::function<void(std::string_view text, std::string& out)>;
    // Takes each compressed page, in page order, on the thread that hands the pages on.
    using Done = std::function<void(std::string_view compressed)>;

    // The pages go to the workers kBatch at a time, so that each hand-over (a lock, now and
    // then the wake-up of a worker) is shared by many pages of a few microseconds each: a
    // wake-up costs the printing thread several microseconds on a virtual machine, and batches
    // of 32 were measured well ahead of batches of 8 (64 no better).
    static constexpr std::size_t kBatch = 32;
    static constexpr std::size_t kBatches = 4;
    static constexpr std::size_t kInFlight = kBatch * kBatches;

    // workers threads, each compressing with a compressor made by make for it alone (and one
    // more for the calling thread). With none (or where no thread can be had) each page is
    // compressed as it is handed on.
    PagePool(std::size_t workers, const std::function<Compress()>& make, Done done);
    // Stops and joins the workers; the pages not yet taken are dropped.
    ~PagePool();
    PagePool(const PagePool&) = delete;
    PagePool& operator=(const PagePool&) = delete;

    // Hands the page's text on (text is left empty, its buffer kept for the next page), and
    // gives done the pages compressed by now; while kInFlight pages are out, it waits for the
    // oldest (compressing it itself when no worker has taken it up). A compressor's exception is
    // thrown here or in finish, when its page's turn comes, and again at every later call.
    void put(std::string& text);
    // Waits for every page handed on and gives each to done.
    void finish();

    std::size_t workers() const { return threads_.size(); }

    // The workers of each document's pool: up to 3, one fewer than the machine's cores.
    static std::size_t defaultWorkers();
    // Test hook: the workers of the pools made from now on (nullopt: the default again).
    static void setWorkers(std::optional<std::size_t> workers);
    static std::size_t workersNow();

  private:
    struct Batch {
        std::string texts[kBatch];
        std::string compressed[kBatch];
        std::size_t pages = 0;          // set as it is handed on
        std::size_t failedAt = kBatch;  // the page whose compressor threw
        std::exception_ptr failure;
        bool done = false;
    };
    struct Worker {
        Compress compress;
        std::condition_variable_any wake;
        bool asleep = false;
    };

    void work(const std::stop_token& stop, std::size_t index);
    // Compresses the batch, unlocked, and marks it done.
    void compressBatch(std::unique_lock<std::mutex>& lock, Batch& b, Compress& compress);
    // Hands the batch being filled to the workers.
    void publish();
    // Gives done the pages of the batches from the oldest on while they are compressed,
    // waiting for each batch before batch until.
    void take(std::unique_lock<std::mutex>& lock, std::uint64_t until);
    [[noreturn]] void fail();

    Done done_;
    Compress here_;  // the printing thread's own: without workers, or while it would wait
    std::string hereOut_;
    std::vector<Batch> batches_;  // batch n in batches_[n % kBatches]
    std::size_t filling_ = 0;     // pages in the batch being filled
    std::mutex mutex_;
    std::condition_variable ready_;  // for the printing thread: the oldest batch compressed
    std::uint64_t put_ = 0;          // batches handed on (the next is the one being filled)
    std::uint64_t claimed_ = 0;      // batches a worker took up
    std::uint64_t taken_ = 0;        // batches given to done
    bool waiting_ = false;           // the printing thread waits for the oldest batch
    std::exception_ptr failure_;     // a compressor's, once its page's turn came
    std::unique_ptr<Worker[]> workers_;
    std::vector<std::jthread> threads_;  // last: they start when the rest is there
};

}  // namespace dos
