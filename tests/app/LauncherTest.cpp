#include <gtest/gtest.h>
#include <QDataStream>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include "app/CommandLine.h"
#include "app/SingleInstance.h"
#include "common/TempDir.h"
#include "launcher/HandOver.h"
#include "launcher/InstanceClient.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::optional<QStringList> handedOver(const QStringList& arguments) {
    std::vector<QByteArray> bytes{"shotwire"};
    for (const QString& argument : arguments) {
        bytes.push_back(argument.toLocal8Bit());
    }
    std::vector<const char*> argv;
    for (const QByteArray& b : bytes) {
        argv.push_back(b.constData());
    }
    const auto result = HandOver::arguments(static_cast<int>(argv.size()), argv.data());
    if (!result) {
        return std::nullopt;
    }
    QStringList list;
    for (const std::string& s : *result) {
        list << QString::fromStdString(s);
    }
    return list;
}

// The launcher alone in a folder, so a start that is not handed over fails visibly (there is
// no program proper beside it) instead of starting a whole second copy.
struct LoneLauncher {
    TempDir runtime;
    TempDir folder;
    QString path = folder.file("shotwire");

    LoneLauncher() {
        EXPECT_TRUE(QFile::copy(QStringLiteral(SHOTWIRE_LAUNCHER), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
    }

    // Runs the launcher with the event loop turning, so a server in this process can answer.
    QProcess* run(const QStringList& arguments) {
        auto* process = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        process->setProcessEnvironment(env);
        process->start(path, arguments);
        EXPECT_TRUE(process->waitForStarted(30000));
        // A bound for a launcher that hangs, far beyond its own one-second deadline.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return process->state() == QProcess::NotRunning; }, 30000));
        return process;
    }
};

// A copy that hangs: its socket listens but nobody accepts, and its queue is full.
class HungCopy {
  public:
    explicit HungCopy(const QString& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), name.size() + 1);
        m_server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        EXPECT_EQ(::bind(m_server, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        EXPECT_EQ(::listen(m_server, 0), 0);
        for (int i = 0; i < 16; ++i) {
            const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            m_clients.push_back(client);
            if (::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
                m_full = errno == EAGAIN;
                break;
            }
        }
    }
    ~HungCopy() {
        for (int fd : m_clients) {
            ::close(fd);
        }
        ::close(m_server);
    }
    bool full() const { return m_full; }

  private:
    int m_server = -1;
    std::vector<int> m_clients;
    bool m_full = false;
};

}  // namespace

TEST(Launcher, HandsOverOnlyWhatTheProgramWouldForward) {
    struct Case {
        QStringList arguments;
        std::optional<QStringList> handed;
    };
    const Case cases[] = {
        {{}, QStringList{"--show"}},
        {{"--grab"}, QStringList{"--grab"}},
        {{"--grab=window"}, QStringList{"--grab=window"}},
        {{"--grab=screen"}, QStringList{"--grab=screen"}},
        {{"--grab=region"}, QStringList{"--grab=region"}},
        {{"--help"}, std::nullopt},
        {{"-v"}, std::nullopt},
        {{"--grab=area"}, std::nullopt},
        {{"--grab", "--grab=screen"}, std::nullopt},
        {{"--grab=screen", "--help"}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto handed = handedOver(c.arguments);
        EXPECT_EQ(handed, c.handed) << c.arguments.join(' ').toStdString();
        if (!handed) {
            continue;
        }
        // What is handed over here is what the program itself would hand over.
        const CommandLine line = CommandLine::parse(c.arguments);
        ASSERT_EQ(line.action, CommandLine::Action::Run);
        const QStringList forwarded = line.forwardedArguments();
        EXPECT_EQ(*handed, forwarded.isEmpty() ? QStringList{"--show"} : forwarded);
    }
}

TEST(Launcher, WritesTheRequestAsQDataStreamDoes) {
    for (const QStringList& arguments :
         {QStringList{}, QStringList{"--show"}, QStringList{"--grab=window", "", "x"}}) {
        QByteArray expected;
        QDataStream out(&expected, QIODevice::WriteOnly);
        out << arguments;
        std::vector<std::string> plain;
        for (const QString& a : arguments) {
            plain.push_back(a.toStdString());
        }
        const std::string written = InstanceClient::encode(plain);
        EXPECT_EQ(QByteArray(written.data(), static_cast<qsizetype>(written.size())), expected);
    }
}

TEST(Launcher, TheRunningCopyGetsTheRequestAndNothingElseStarts) {
    LoneLauncher launcher;
    SingleInstance server(launcher.runtime.file("shotwire.sock"));
    ASSERT_TRUE(server.listen());
    server.acceptRequests();
    QSignalSpy received(&server, &SingleInstance::argumentsReceived);

    for (const QStringList& arguments : {QStringList{"--grab=screen"}, QStringList{}}) {
        std::unique_ptr<QProcess> process(launcher.run(arguments));
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 2; }, 30000));
    EXPECT_EQ(received[0][0].toStringList(), QStringList{"--grab=screen"});
    EXPECT_EQ(received[1][0].toStringList(), QStringList{"--show"});

    // Help is the program's own business, even with a copy running. A request sent after it
    // arrives after anything help would have sent, so the next one to arrive must be that.
    std::unique_ptr<QProcess> help(launcher.run({"--help"}));
    EXPECT_EQ(help->exitCode(), 127);
    std::unique_ptr<QProcess> after(launcher.run({"--grab=window"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() >= 3; }, 30000));
    EXPECT_EQ(received[2][0].toStringList(), QStringList{"--grab=window"});
}

TEST(Launcher, ARequestSentWhileTheCopyStartsIsActedOnOnceItCan) {
    LoneLauncher launcher;
    SingleInstance server(launcher.runtime.file("shotwire.sock"));
    ASSERT_TRUE(server.listen());
    QSignalSpy received(&server, &SingleInstance::argumentsReceived);

    // The copy's event loop turns meanwhile (as a splash screen's does), yet it holds the
    // request: the launcher gets no answer within its second and ends as handed over.
    std::unique_ptr<QProcess> second(launcher.run({}));
    EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();
    EXPECT_EQ(received.count(), 0);

    // The launcher has gone, and its request is still there to act on.
    server.acceptRequests();
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 30000));
    EXPECT_EQ(received[0][0].toStringList(), QStringList{"--show"});
}

TEST(Launcher, WithNoCopyRunningTheProgramProperStarts) {
    LoneLauncher launcher;
    std::unique_ptr<QProcess> lone(launcher.run({"--grab"}));
    EXPECT_EQ(lone->exitCode(), 127);
    EXPECT_TRUE(lone->readAllStandardError().contains(
        QFile::encodeName(launcher.folder.file("shotwire-bin"))));

    // Beside the real program the same start becomes the program.
    QProcess real;
    real.start(QStringLiteral(SHOTWIRE_LAUNCHER), {QStringLiteral("--version")});
    ASSERT_TRUE(real.waitForFinished(10000));
    EXPECT_EQ(real.exitCode(), 0);
    EXPECT_EQ(real.readAllStandardOutput(), QByteArray("Shotwire 1.0\n"));
}

TEST(Launcher, ACopyThatNoLongerAcceptsDoesNotHoldTheStart) {
    LoneLauncher launcher;
    HungCopy hung(launcher.runtime.file("shotwire.sock"));
    ASSERT_TRUE(hung.full());
    std::unique_ptr<QProcess> process(launcher.run({"--grab"}));
    // It gives up after its one-second deadline and goes on to start the program proper
    // (missing here: 127), instead of waiting for the hung copy for good.
    EXPECT_EQ(process->state(), QProcess::NotRunning);
    EXPECT_EQ(process->exitCode(), 127);
    EXPECT_TRUE(process->readAllStandardError().contains(
        QFile::encodeName(launcher.folder.file("shotwire-bin"))));
}
