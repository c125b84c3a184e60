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

#include <filesystem>
#include <functional>
#include <string>

namespace {

// The test is named by its file in the base folder's Prove folder; `make` writes it there.
void RemotePdf(benchmark::State& state, const std::string& test,
               const std::function<void(const std::string& path)>& make, int limitMs) {
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString() + "/";
    std::filesystem::copy(VX_SOURCE_DIR "/samples", base, std::filesystem::copy_options::recursive);
    vx::BasePath = base;
    vx::MakeDemo(base);
    if (make)
        make(base + "Prove/" + test);
    const int port = vx::test::FreePort();
    vx::ImpostazioniRec.SetTcpPort(port);
    vx::ImpostazioniRec.SetTcpServerActive(true);
    vx::ImpostazioniRec.SetCloseAfterRemotePrint(true);
    vx::SaveSettings();
    vx::ForceDirectories(base + "out");
    vx::CreateSTRGlobData();
    auto* main = vx::CreateForm<vx::TMainForm>();
    if (!vx::TTcpJobs::Of(*main).TCPServer1.Active()) {
        state.SkipWithError("the command server does not listen");
        delete main;
        vx::FreeSTRGlobData();
        return;
    }
    const std::string request = std::string("PDF\x02") + base + "Prove/" + test + "\x02" + base +
                                "out/%\x02" + base + "Configurazioni/Demo.CPF\x02\x03";
    int n = 0;
    std::string last;
    for (auto _ : state) {
        const std::string target = base + "out/" + std::to_string(++n) + ".pdf";
        std::string r = request;
        r.replace(r.find('%'), 1, std::to_string(n) + ".pdf");
        vx::test::Client client(port);
        client.Send(r);
        if (client.Receive() != "PDF\x02"
                                "1\x03\r\n") {
            state.SkipWithError("the request was refused");
            break;
        }
        if (!vx::WaitUntil([&] { return vx::FileExists(target); }, limitMs)) {
            state.SkipWithError("no PDF in time");
            break;
        }
        last = target;
    }
    if (!last.empty())
        state.counters["pdf_MB"] = double(std::filesystem::file_size(last)) / 1e6;
    vx::WaitUntil([&] { return !vx::TTcpJobs::Of(*main).Busy(); }, limitMs);
    delete main;
    vx::FreeSTRGlobData();
}

void BM_RemotePdfOfTheDemo(benchmark::State& state) {
    RemotePdf(state, "Bench_01.txt", nullptr, 60000);
}
BENCHMARK(BM_RemotePdfOfTheDemo)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->UseRealTime();

void BM_RemotePdfOfAMillionRows(benchmark::State& state) {
    RemotePdf(
        state, "Million.txt",
        [](const std::string& path) {
            vx::bench::WriteMillionRowTest(path, VX_SOURCE_DIR "/samples/Prove/Bench_01.txt");
        },
        300000);
}
BENCHMARK(BM_RemotePdfOfAMillionRows)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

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
