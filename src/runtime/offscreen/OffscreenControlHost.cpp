// The automation driver on the offscreen runtime: virtual time, recorded services, the record
// read back from its file.

#include <chrono>
#include <stdexcept>
#include <thread>

#include "runtime/offscreen/ControlDriver.hpp"
#include "runtime/offscreen/ControlHost.hpp"
#include "runtime/offscreen/OffscreenRuntime.hpp"
#include "runtime/store/DurableFile.hpp"
#include "runtime/store/FileStore.hpp"
#include "runtime/store/RecordCodec.hpp"
#include "runtime/sys/RecordingBrowser.hpp"

namespace rt {

namespace {

// Puts an OffscreenRuntime behind the interface the driver plays on. Most calls pass straight to
// the runtime or one of its services. Settling the network and reading a saved record do more:
// both wait in real time for work the virtual clock does not drive. The ControlDriver constructor
// at the end makes this host, keeps it and plays on it by reference.
class OffscreenHost : public ControlHost {
public:
    explicit OffscreenHost(OffscreenRuntime& runtime) : r_(runtime) {}

    Stage& stage() override { return r_.stage(); }
    Lifecycle& lifecycle() override { return r_.lifecycle(); }
    Store& store() override { return r_.store(); }
    Log& log() override { return r_.log(); }
    void runFrames(int n, double ms) override { r_.runFrames(n, ms); }
    uint64_t framesRun() const override { return r_.framesRun(); }
    void resize(int w, int h) override { r_.resize(w, h); }
    void pointerDown(Point p) override { r_.pointerDown(p); }
    void pointerMove(Point p) override { r_.pointerMove(p); }
    void pointerUp(Point p) override { r_.pointerUp(p); }
    void pointerLeave() override { r_.pointerLeave(); }
    double wallMs() const override { return r_.clock().wallMs(); }
    void setWallMs(double ms) override { r_.clock().setWall(ms); }
    void addWallMs(double ms) override { r_.clock().addWall(ms); }
    std::vector<AudioEvent> takeSoundEvents() override { return r_.audio().takeEvents(); }
    std::vector<std::string> takeBrowserUrls() override { return r_.browser().takeUrls(); }
    std::vector<RecordedRequest> takeRequests() override { return r_.takeRequests(); }
    bool screenshot(const std::string& pngPath) override { return r_.screenshot(pngPath); }
    bool waitForSaves() override { return r_.store().waitIdleFor(LAST_SAVE_BOUND); }

    size_t settleNetwork(double ms) override {
        // The deadline is on the steady clock, so a test that moves the wall clock neither
        // shortens nor stretches it.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(ms);
        // Polls once before looking at the deadline: with `ms` 0, what has already arrived is
        // still delivered and nothing sleeps.
        r_.pollNetwork();
        while (r_.pendingRequests() > 0 && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            r_.pollNetwork();
        }
        return r_.pendingRequests();
    }

    Record::Entries savedRecord(const std::string& name) override {
        Store& store = r_.store();
        // The file is read directly below, so writes still queued must land first or an older
        // record would come back.
        if (!store.waitIdleFor(LAST_SAVE_BOUND))
            throw std::runtime_error("the store is still writing after " +
                                     std::to_string(LAST_SAVE_BOUND.count()) + " s");
        auto* files = dynamic_cast<FileStore*>(&store);
        // A store without a folder keeps its records in memory only.
        if (!files || files->folder().empty()) return store.open(name).entries();
        if (!FileStore::isPlainName(name)) throw std::runtime_error("bad record name: " + name);
        auto read = DurableFile::read(files->pathsOf(name).main, RecordCodec::MAX_FILE_BYTES);
        // Missing gives empty entries while Failed throws, so the caller can tell a record never
        // saved from one that cannot be read.
        if (read.status == DurableFile::ReadStatus::Missing) return {};
        if (read.status == DurableFile::ReadStatus::Failed)
            throw std::runtime_error("cannot read the record: " + read.error);
        auto decoded = RecordCodec::decode(read.bytes);
        if (!decoded.ok())
            throw std::runtime_error("the record on disk is damaged: " + decoded.error);
        // A member of a local is not moved by a plain return; without std::move the entries would
        // be copied.
        return std::move(decoded.entries);
    }

private:
    OffscreenRuntime& r_;
};

}  // namespace

// runtime_ binds to what ownHost_ points at, so the class must declare ownHost_ first: members are
// built in declaration order, not in the order written here.
ControlDriver::ControlDriver(OffscreenRuntime& runtime, const ControlTarget& target)
    : ownHost_(std::make_unique<OffscreenHost>(runtime)), runtime_(*ownHost_), target_(target) {}

}  // namespace rt
