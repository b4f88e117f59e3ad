// Without libFuzzer (GCC, the normal and sanitizer suites) a fuzz target still runs: every
// file of the corpus folders given on the command line is fed to it as it stands, and then a
// fixed number of seeded mutations of each (bytes flipped, cut, repeated), so the suite keeps
// the seeds and every past finding as regression cases and probes near them in bounded work.
#include <fcntl.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Seeds are small; a mutation never grows an input past this.
constexpr qsizetype kMaxMutatedBytes = 64 * 1024;

// The input being fed, so that a finding can be kept when the target aborts.
const QByteArray* g_current = nullptr;

// Writes the input that broke the target to "fuzz-finding" in the working folder, to be copied
// into the corpus once the fault is fixed. Only async-signal-safe calls here.
void keepFinding(int signal) {
    if (g_current != nullptr) {
        const int fd = ::open("fuzz-finding", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t written =
                ::write(fd, g_current->constData(), static_cast<size_t>(g_current->size()));
            ::close(fd);
        }
        static const char note[] = "the input is kept in ./fuzz-finding\n";
        [[maybe_unused]] const ssize_t shown = ::write(2, note, sizeof note - 1);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void feed(const QByteArray& bytes) {
    g_current = &bytes;
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()),
                           static_cast<size_t>(bytes.size()));
    g_current = nullptr;
}

QByteArray mutated(QByteArray bytes, std::mt19937& random) {
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < edits; ++i) {
        const qsizetype size = bytes.size();
        const qsizetype at = size == 0 ? 0 : static_cast<qsizetype>(random() % size);
        switch (random() % 4) {
            case 0:
                if (size > 0)
                    bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8)));
                break;
            case 1:
                bytes.truncate(at);
                break;
            case 2:
                if (size > 0)
                    bytes[at] = static_cast<char>(random() % 256);
                break;
            default:
                if (size < kMaxMutatedBytes)
                    bytes.insert(at, bytes.mid(at, 1 + random() % 16));
                break;
        }
    }
    return bytes;
}

QList<QString> corpusFiles(int argc, char** argv) {
    QList<QString> files;
    for (int i = 1; i < argc; ++i) {
        const QFileInfo given(QString::fromLocal8Bit(argv[i]));
        if (given.isDir()) {
            for (const QFileInfo& file :
                 QDir(given.filePath()).entryInfoList(QDir::Files, QDir::Name))
                files << file.filePath();
        } else {
            files << given.filePath();
        }
    }
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    LLVMFuzzerInitialize(&argc, &argv);
    std::signal(SIGABRT, keepFinding);
    std::signal(SIGSEGV, keepFinding);
    const QList<QString> files = corpusFiles(argc, argv);
    if (files.isEmpty()) {
        std::fprintf(stderr, "no corpus files given\n");
        return 2;
    }
    const int mutations = qEnvironmentVariableIsSet("SHOTWIRE_FUZZ_MUTATIONS")
                              ? qEnvironmentVariableIntValue("SHOTWIRE_FUZZ_MUTATIONS")
                              : 300;
    std::mt19937 random(20261217);
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 2;
        }
        const QByteArray seed = file.readAll();
        feed(seed);
        for (int i = 0; i < mutations; ++i)
            feed(mutated(seed, random));
    }
    std::printf("%lld inputs, %d mutations each: no finding\n",
                static_cast<long long>(files.size()), mutations);
    return 0;
}
