// A whole remote PDF job as a client program sees it: the request over a loopback socket to
// the running program, until the complete file lies at the target. The demo's base folder,
// test and project, printed by "Vornix PDF"; then the same project on a test of a million rows
// of 16 channels (its peer without any window is in ReportBench).

#include "app/Demo.h"
#include "app/Main.h"
#include "app/Startup.h"
#include "app/TcpJobs.h"
#include "data/Settings.h"
#include "localisation/Strglobmod.h"
#include "platform/graphics/EnginePaint.h"
#include "platform/graphics/QtPrinter.h"
#include "platform/system/Files.h"
#include "platform/ui/Form.h"
#include "support/TcpTestClient.h"

#include "BenchData.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

// The program on a copy of the demo with its command server listening, and one PDF job at a
// time asked of it as a client would. The test is named by its file in the base folder's Prove
// folder; `make`, when given, writes it there.
class TDemoServer {
public:
    explicit TDemoServer(std::string test = "Bench_01.txt",
                         const std::function<void(const std::string& path)>& make = nullptr)
        : test_(std::move(test)) {
        base_ = dir_.path().toStdString() + "/";
        std::filesystem::copy(VX_SOURCE_DIR "/samples", base_,
                              std::filesystem::copy_options::recursive);
        vx::BasePath = base_;
        vx::MakeDemo(base_);
        if (make)
            make(base_ + "Prove/" + test_);
        port_ = vx::test::FreePort();
        vx::ImpostazioniRec.SetTcpPort(port_);
        vx::ImpostazioniRec.SetTcpServerActive(true);
        vx::ImpostazioniRec.SetCloseAfterRemotePrint(true);
        vx::SaveSettings();
        vx::ForceDirectories(base_ + "out");
        vx::CreateSTRGlobData();
        main_ = vx::CreateForm<vx::TMainForm>();
    }
    ~TDemoServer() {
        vx::WaitUntil([&] { return !vx::TTcpJobs::Of(*main_).Busy(); }, 300000);
        delete main_;
        vx::FreeSTRGlobData();
    }
    TDemoServer(const TDemoServer&) = delete;
    TDemoServer& operator=(const TDemoServer&) = delete;

    bool Listening() const { return vx::TTcpJobs::Of(*main_).TCPServer1.Active(); }

    // "" when the PDF lay at its target within limitMs, else why not. The PDF is removed
    // afterwards unless kept: ten thousand PDFs would fill a small disk for nothing.
    std::string Pdf(int n, int limitMs = 60000, bool keep = false) {
        const std::string target = Target(n);
        vx::test::Client client(port_);
        client.Send(std::string("PDF\x02") + base_ + "Prove/" + test_ + "\x02" + target + "\x02" +
                    base_ + "Configurazioni/Demo.CPF\x02\x03");
        if (client.Receive() != "PDF\x02"
                                "1\x03\r\n")
            return "the request was refused";
        if (!vx::WaitUntil([&] { return vx::FileExists(target); }, limitMs))
            return "no PDF in time";
        if (!keep)
            vx::DeleteFile(target);
        return "";
    }
    std::string Target(int n) const { return base_ + "out/" + std::to_string(n) + ".pdf"; }

private:
    QTemporaryDir dir_;
    std::string test_;
    std::string base_;
    int port_ = 0;
    vx::TMainForm* main_ = nullptr;
};

void BM_RemotePdfOfTheDemo(benchmark::State& state) {
    TDemoServer server;
    if (!server.Listening()) {
        state.SkipWithError("the command server does not listen");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        if (const std::string why = server.Pdf(++n); !why.empty()) {
            state.SkipWithError(why.c_str());
            break;
        }
    }
}
BENCHMARK(BM_RemotePdfOfTheDemo)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->UseRealTime();

void BM_RemotePdfOfAMillionRows(benchmark::State& state) {
    TDemoServer server("Million.txt", [](const std::string& path) {
        vx::bench::WriteMillionRowTest(path, VX_SOURCE_DIR "/samples/Prove/Bench_01.txt");
    });
    if (!server.Listening()) {
        state.SkipWithError("the command server does not listen");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        if (const std::string why = server.Pdf(++n, 300000, true); !why.empty()) {
            state.SkipWithError(why.c_str());
            return;
        }
    }
    state.counters["pdf_MB"] = double(std::filesystem::file_size(server.Target(n))) / 1e6;
}
BENCHMARK(BM_RemotePdfOfAMillionRows)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// Resident memory in MB, as the system counts it.
double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A long run of PDF jobs: resident memory after every thousand, named rss_1k .. rss_10k, and
// how much it grew after the first thousand.
void BM_RemotePdfMemory(benchmark::State& state) {
    TDemoServer server;
    if (!server.Listening()) {
        state.SkipWithError("the command server does not listen");
        return;
    }
    constexpr int kBatch = 1000;
    std::vector<double> resident;
    for (auto _ : state) {
        for (int i = 1; i <= kBatch; ++i) {
            if (const std::string why = server.Pdf(int(resident.size()) * kBatch + i);
                !why.empty()) {
                state.SkipWithError(why.c_str());
                return;
            }
        }
        resident.push_back(ResidentMb());
        std::fprintf(stderr, "after %zu jobs: %.1f MB resident\n", resident.size() * kBatch,
                     resident.back());
    }
    for (size_t i = 0; i < resident.size(); ++i)
        state.counters["rss_" + std::to_string(i + 1) + "k"] = resident[i];
    if (!resident.empty())
        state.counters["growth_after_1k"] = resident.back() - resident.front();
}
BENCHMARK(BM_RemotePdfMemory)->Unit(benchmark::kSecond)->Iterations(10)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vx::InstallPrinterProvider(std::make_shared<vx::SystemPrinterProvider>(
        [] { return vx::ImpostazioniRec.DriverOutputFile(); }));
    vx::InstallProgramUnits();
    vx::InstallMainExtensions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
