// The desktop of one acceptance test: Xvfb, openbox and a session bus of its own, the program in
// a folder of its own, input through XTest, screenshots through XGetImage and controls found
// through the accessibility tree (AT-SPI) that Qt publishes on the session bus.
#include "acceptance/Acceptance.h"
#include "design/GGraphc.h"
#include "objects/Gbcpanel.h"
#include "objects/Gpmbasel.h"
#include "supershape/Gsshape.h"
#include "support/TestSupport.h"
#include "toolkit/Exceptions.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMetaProperty>
#include <QThread>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef PRINDLE_PROGRAM
#error "PRINDLE_PROGRAM names the prindle executable under test"
#endif

namespace {

// One (bus name, object path) reference of the accessibility tree.
struct TAtspiRef {
    QString Service;
    QDBusObjectPath Path;
};

// Writes a reference as a D-Bus struct of a string and an object path, the (so) shape in which
// AT-SPI passes references to accessible objects.
QDBusArgument& operator<<(QDBusArgument& a, const TAtspiRef& r) {
    a.beginStructure();
    a << r.Service << r.Path;
    a.endStructure();
    return a;
}

// Reads the (so) struct back; GetChildren replies are arrays of these, which AtspiChildren takes
// apart through this operator.
const QDBusArgument& operator>>(const QDBusArgument& a, TAtspiRef& r) {
    a.beginStructure();
    a >> r.Service >> r.Path;
    a.endStructure();
    return a;
}

} // namespace

// Declared at global scope so QVariant and QDBusArgument can carry the reference type and lists of
// it; SetUp registers both with D-Bus before any reply is read.
Q_DECLARE_METATYPE(TAtspiRef)
Q_DECLARE_METATYPE(QList<TAtspiRef>)

namespace {

// Waits while still running this process's Qt events, so D-Bus replies and QProcess state changes
// are handled during the wait; a plain sleep would hold them back.
void Pause(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

// Starts a helper program in a process group of its own, so that it and whatever it starts
// (the bus starts the accessibility services) end together.
void StartInGroup(QProcess& p, const QString& program, const QStringList& args,
                  const QProcessEnvironment& env) {
    // The environment is set before start, so the helper and everything it spawns see this
    // desktop's DISPLAY, bus address and private folders.
    p.setProcessEnvironment(env);
    // setpgid(0, 0) runs in the child after fork, making the child leader of a new group whose id
    // equals its pid; StopGroup relies on that to signal the whole group.
    p.setChildProcessModifier([] { setpgid(0, 0); });
    p.setProgram(program);
    p.setArguments(args);
    p.start();
}

// Ends a helper started by StartInGroup: SIGTERM to the whole group (negative pid), then SIGKILL
// if it has not finished within two seconds.
void StopGroup(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    const qint64 pid = p.processId();
    // The minus sign addresses the process group, so services the helper started die with it.
    if (pid > 0) ::kill(-static_cast<pid_t>(pid), SIGTERM);
    if (!p.waitForFinished(2000)) {
        if (pid > 0) ::kill(-static_cast<pid_t>(pid), SIGKILL);
        p.waitForFinished(2000);
    }
}

// Reads a text property of a window; returns an empty string when the property is absent or the
// request fails.
QString WindowProperty(Display* dpy, Window w, Atom property, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length argument counts 32-bit units, so up to 4096 bytes are fetched; for 8-bit data the
    // returned count is the number of bytes.
    if (XGetWindowProperty(dpy, w, property, 0, 1024, False, type, &actual, &format, &count,
                           &after, &data) != Success ||
        !data)
        return {};
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
    XFree(data);
    return s;
}

// Reads a list of window ids or atoms from a property; an absent property or one not in 32-bit
// format gives an empty list.
std::vector<unsigned long> WindowListProperty(Display* dpy, Window w, Atom property, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> list;
    if (XGetWindowProperty(dpy, w, property, 0, 4096, False, type, &actual, &format, &count,
                           &after, &data) != Success ||
        !data)
        return list;
    // Xlib hands 32-bit property items to the client as longs, which is why the data is read as
    // unsigned long.
    if (format == 32) {
        auto* values = reinterpret_cast<unsigned long*>(data);
        list.assign(values, values + count);
    }
    XFree(data);
    return list;
}

// X key names for characters xdotool-style combinations use.
QString KeyNameOf(QChar c) {
    // Characters that are not their own keysym name are mapped to one; anything else, such as 'a'
    // or '7', is passed through as its own name.
    switch (c.unicode()) {
    case ' ': return QStringLiteral("space");
    case '\n': return QStringLiteral("Return");
    case '\t': return QStringLiteral("Tab");
    case '.': return QStringLiteral("period");
    case ',': return QStringLiteral("comma");
    case '-': return QStringLiteral("minus");
    case '+': return QStringLiteral("plus");
    case '/': return QStringLiteral("slash");
    case '@': return QStringLiteral("at");
    case ':': return QStringLiteral("colon");
    case '(': return QStringLiteral("parenleft");
    case ')': return QStringLiteral("parenright");
    case '_': return QStringLiteral("underscore");
    case '\'': return QStringLiteral("apostrophe");
    default: return QString(c);
    }
}

} // namespace

// State of one test's desktop, created in SetUp and destroyed in TearDown.
struct AcceptanceTest::Impl {
    // The XXXXXX is replaced with a unique suffix, and the folder with everything under it is
    // removed when the temporary directory is destroyed.
    QTemporaryDir root{QDir::tempPath() + QStringLiteral("/prindle-desktop-XXXXXX")};
    QString program, work, temp, home, runtime;
    QString executable; // where the program is started from
    QProcess xvfb, wm, bus, prindle;
    QString display;
    QString busAddress;
    // Connection to the test's Xvfb, used for input, screenshots and reading window properties.
    Display* dpy = nullptr;
    QProcessEnvironment env;
    QByteArray output;
    // Connection to the accessibility bus, made on the first FindControls call; empty until then.
    std::optional<QDBusConnection> a11y;
    QString busName; // the names of this desktop's connections to its buses
    // Card rectangle last found by CardRect, which CardPoint reuses.
    QRect cardRect;

    // Looks up or creates the named atom on the test's display.
    Atom atom(const char* name) { return XInternAtom(dpy, name, False); }
};

AcceptanceTest::AcceptanceTest() = default;
AcceptanceTest::~AcceptanceTest() = default;

void AcceptanceTest::SetUp() {
    // The AT-SPI reference types must be registered before any D-Bus reply containing them is
    // demarshalled.
    qRegisterMetaType<TAtspiRef>();
    qDBusRegisterMetaType<TAtspiRef>();
    qDBusRegisterMetaType<QList<TAtspiRef>>();
    // Every folder lives under the temporary root, so nothing from one test is seen by another.
    d = std::make_unique<Impl>();
    ASSERT_TRUE(d->root.isValid());
    d->program = d->root.filePath(QStringLiteral("program"));
    d->work = d->root.filePath(QStringLiteral("work"));
    d->temp = d->root.filePath(QStringLiteral("tmp"));
    d->home = d->root.filePath(QStringLiteral("home"));
    d->runtime = d->root.filePath(QStringLiteral("runtime"));
    for (const QString& f : {d->program, d->work, d->temp, d->home, d->runtime})
        ASSERT_TRUE(QDir().mkpath(f));
    // Owner-only access is what XDG_RUNTIME_DIR requires; services that use the runtime folder can
    // refuse one with looser permissions.
    QFile::setPermissions(d->runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);

    // The X server says its display number on a pipe once it accepts clients.
    int fds[2];
    // Xvfb writes its display number to the write end given through -displayfd once it accepts
    // clients; the read end is polled below.
    ASSERT_EQ(pipe(fds), 0);
    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    // Host settings that would send helpers or the program to another display, compositor or
    // session are removed; QT_QPA_PLATFORM is set again only for the program.
    base.remove(QStringLiteral("QT_QPA_PLATFORM"));
    base.remove(QStringLiteral("WAYLAND_DISPLAY"));
    base.remove(QStringLiteral("SESSION_MANAGER"));
    base.insert(QStringLiteral("TMPDIR"), d->temp);
    base.insert(QStringLiteral("HOME"), d->home);
    base.insert(QStringLiteral("XDG_RUNTIME_DIR"), d->runtime);
    base.insert(QStringLiteral("XDG_CONFIG_HOME"), d->home + QStringLiteral("/.config"));
    base.insert(QStringLiteral("XDG_DATA_HOME"), d->home + QStringLiteral("/.local/share"));
    base.insert(QStringLiteral("XDG_CACHE_HOME"), d->home + QStringLiteral("/.cache"));
    base.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    base.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // A 1280x1024 screen at 24-bit depth; -noreset keeps the server up when its last client
    // disconnects between steps.
    StartInGroup(d->xvfb, QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QString::number(fds[1]), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp"), QStringLiteral("-noreset")},
                 base);
    ::close(fds[1]);
    // The write end was closed here first, so once Xvfb exits without writing, read returns 0 and
    // the loop ends instead of waiting out the timeout.
    ASSERT_TRUE(d->xvfb.waitForStarted(5000)) << "Xvfb did not start";
    QByteArray number;
    char c;
    // Non-blocking, so a read with nothing ready returns -1 at once and the loop sleeps 10 ms
    // rather than hanging past the 15 s limit.
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    QElapsedTimer t;
    t.start();
    // Collects digits until a newline, end of file or 15 s; for output "3\n" the display becomes
    // ":3".
    while (t.elapsed() < 15000) {
        const ssize_t n = ::read(fds[0], &c, 1);
        if (n == 1) {
            if (c == '\n') break;
            number += c;
        } else if (n == 0) {
            break;
        } else {
            QThread::msleep(10);
        }
    }
    ::close(fds[0]);
    ASSERT_FALSE(number.isEmpty()) << "Xvfb gave no display";
    d->display = QStringLiteral(":") + QString::fromLatin1(number);
    base.insert(QStringLiteral("DISPLAY"), d->display);
    // Opened only after Xvfb reported the number, so the connection cannot race the server's
    // start-up.
    d->dpy = XOpenDisplay(d->display.toLatin1().constData());
    ASSERT_NE(d->dpy, nullptr) << "cannot open " << d->display.toStdString();

    // A session bus of this desktop's own; the accessibility bus is started on it on demand.
    StartInGroup(d->bus, QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"),
                  QStringLiteral("--print-address")},
                 base);
    // With --print-address the daemon writes its address as the first line on stdout; the
    // remaining setup and every helper after it depend on that address.
    ASSERT_TRUE(d->bus.waitForStarted(5000));
    ASSERT_TRUE(d->bus.waitForReadyRead(5000)) << "dbus-daemon gave no address";
    d->busAddress = QString::fromUtf8(d->bus.readLine()).trimmed();
    base.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), d->busAddress);

    // Started after the bus, so the window manager connects to this desktop's bus and not the
    // host's.
    StartInGroup(d->wm, QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}, base);
    ASSERT_TRUE(d->wm.waitForStarted(5000)) << "openbox did not start";
    // The window manager is there once it names itself on the root window.
    const Atom check = d->atom("_NET_SUPPORTING_WM_CHECK");
    // EWMH window managers put a supporting window id on the root in _NET_SUPPORTING_WM_CHECK;
    // until it appears, new windows would not be framed or focused.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return !WindowListProperty(d->dpy, DefaultRootWindow(d->dpy), check, XA_WINDOW)
                        .empty();
        },
        10000))
        << "openbox did not take the screen";

    // These reach only the program: it must draw on the X display and publish its accessibility
    // tree on the bus even though no screen reader is running.
    base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    base.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    base.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
    base.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("0"));
    d->env = base;
}

// Ends the desktop in reverse order: program first, then D-Bus connections, then the X connection,
// then the helpers' process groups.
void AcceptanceTest::TearDown() {
    // What the screen showed when a test failed, for whoever reads the failure.
    if (HasFailure() && d->dpy) {
        // The screenshot is taken before anything is stopped, so it shows the screen as it was at
        // the failure.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const QString shot = QDir(QStringLiteral("/tmp")).filePath(
            QStringLiteral("prindle-acceptance-%1.png").arg(QString::fromLatin1(info->name())));
        if (Screenshot().save(shot)) std::printf("screen at the failure: %s\n", qPrintable(shot));
        std::printf("program output:\n%s\n", qPrintable(ProgramOutput()));
    }
    // Killing the program before the buses stop keeps it from hanging on a bus that has gone.
    if (d->prindle.state() != QProcess::NotRunning) {
        d->prindle.kill();
        d->prindle.waitForFinished(3000);
    }
    // Named connections stay registered in Qt until disconnected; dropping them lets a later test
    // reuse the process without stale connections.
    if (d->a11y) {
        d->a11y.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("a11y-") + d->busName);
        QDBusConnection::disconnectFromBus(QStringLiteral("session-") + d->busName);
    }
    if (d->dpy) XCloseDisplay(d->dpy);
    StopGroup(d->wm);
    StopGroup(d->bus);
    StopGroup(d->xvfb);
    d.reset();
}

QString AcceptanceTest::Folder() const { return d->program; }
QString AcceptanceTest::WorkFolder() const { return d->work; }

// Starts the program without waiting for a window; StartPrindle adds that wait.
void AcceptanceTest::LaunchPrindle(const QStringList& arguments) {
    // The program folder is the executable's own folder: a copy of the program in the test's
    // folder keeps PRD.INI, saved/ and the clipboard file there.
    if (d->executable.isEmpty()) d->executable = d->program + QStringLiteral("/prindle");
    const QString exe = d->executable;
    if (!QFile::exists(exe)) {
        // A hard link is tried first as it costs no copying; when linking fails, a full copy is
        // made.
        if (::link(PRINDLE_PROGRAM, QFile::encodeName(exe).constData()) != 0) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(PRINDLE_PROGRAM), exe));
        }
    }
    d->prindle.setProcessEnvironment(d->env);
    d->prindle.setProcessChannelMode(QProcess::MergedChannels);
    d->prindle.setWorkingDirectory(d->work);
    // Output and errors are merged into one channel, which ProgramOutput collects.
    d->prindle.start(exe, arguments);
    ASSERT_TRUE(d->prindle.waitForStarted(5000));
}

// Launch, wait up to 20 s for a main window titled with "Prindle", then wait until the screen has
// been still for 200 ms.
void AcceptanceTest::StartPrindle(const QStringList& arguments) {
    LaunchPrindle(arguments);
    WaitForWindow(QStringLiteral("Prindle"), 20000);
    // The first paint of the card comes after the window maps.
    Settle(200, 5000);
}

// Runs a second instance to completion and returns its exit code, or -1 when it did not start, did
// not end within the timeout, or crashed.
int AcceptanceTest::RunAnotherPrindle(const QStringList& arguments, int timeoutMs) {
    QProcess another;
    another.setProcessEnvironment(d->env);
    another.setProcessChannelMode(QProcess::MergedChannels);
    another.setWorkingDirectory(d->work);
    // Uses the same executable path as the main instance, so LaunchPrindle must have run first to
    // set it.
    another.start(d->executable, arguments);
    if (!another.waitForStarted(5000)) return -1;
    // Waiting here keeps this process's events going (the accessibility bus among them).
    if (!WaitUntil([&] { return another.state() == QProcess::NotRunning; }, timeoutMs)) {
        another.kill();
        another.waitForFinished(3000);
        return -1;
    }
    // The second instance's output is appended to the shared output that ProgramOutput returns.
    d->output += another.readAll();
    return another.exitStatus() == QProcess::NormalExit ? another.exitCode() : -1;
}

// Points the executable at prefix/bin with a share/prindle folder next to it; LaunchPrindle then
// links or copies the program there. Returns the bin folder.
QString AcceptanceTest::UseInstalledLayout() {
    const QString prefix = d->root.filePath(QStringLiteral("prefix"));
    EXPECT_TRUE(QDir().mkpath(prefix + QStringLiteral("/bin")));
    EXPECT_TRUE(QDir().mkpath(prefix + QStringLiteral("/share/prindle")));
    d->executable = prefix + QStringLiteral("/bin/prindle");
    return prefix + QStringLiteral("/bin");
}

QString AcceptanceTest::HomeFolder() const { return d->home; }

bool AcceptanceTest::PrindleRunning() const { return d->prindle.state() != QProcess::NotRunning; }

// Returns the program's user plus system CPU time in seconds, or -1 when it is not running or its
// stat file cannot be read.
double AcceptanceTest::PrindleCpuSeconds() const {
    if (!PrindleRunning()) return -1;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(d->prindle.processId()));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    // After the command's name in brackets: state is field 3, utime and stime fields 14 and 15.
    const QByteArray line = stat.readAll();
    // Fields are cut after the last ')' because the command name may hold spaces or brackets; the
    // first piece left is field 3, so field 14 is index 11 and field 15 is index 12.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return -1;
    // Clock ticks become seconds: 250 ticks at 100 ticks per second give 2.5.
    return (fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

bool AcceptanceTest::WaitForExit(int timeoutMs) {
    return WaitUntil([this] { return d->prindle.state() == QProcess::NotRunning; }, timeoutMs);
}

int AcceptanceTest::ExitCode() const { return d->prindle.exitCode(); }

// Pending output is drained into the buffer on each call, so earlier text, including other
// instances', stays in front.
QString AcceptanceTest::ProgramOutput() {
    d->output += d->prindle.readAll();
    return QString::fromUtf8(d->output);
}

// Lists managed windows in the window manager's stacking order, then override-redirect children of
// the root, each with its title and client area in root coordinates.
std::vector<TXWindow> AcceptanceTest::Windows() {
    std::vector<TXWindow> list;
    Display* dpy = d->dpy;
    const Window root = DefaultRootWindow(dpy);
    const Atom netName = d->atom("_NET_WM_NAME"), utf8 = d->atom("UTF8_STRING");
    const Atom type = d->atom("_NET_WM_WINDOW_TYPE");
    const Atom tooltip = d->atom("_NET_WM_WINDOW_TYPE_TOOLTIP");
    // Flushes earlier requests and waits for the server, so windows just created or mapped by this
    // client are seen.
    XSync(dpy, False);
    // Managed windows come from the window manager's list; pop-ups are children of the root
    // that bypass it.
    std::vector<unsigned long> ids =
        WindowListProperty(dpy, root, d->atom("_NET_CLIENT_LIST_STACKING"), XA_WINDOW);
    Window rootReturn, parentReturn;
    Window* children = nullptr;
    unsigned int count = 0;
    // Children of the root that are not override-redirect are frames or helpers already in the
    // client list and are left out.
    if (XQueryTree(dpy, root, &rootReturn, &parentReturn, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy, children[i], &a) && a.override_redirect)
                ids.push_back(children[i]);
        }
        if (children) XFree(children);
    }
    for (unsigned long id : ids) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(dpy, id, &a)) continue;
        TXWindow w;
        w.Id = id;
        // The UTF-8 EWMH title is preferred; the older WM_NAME is read only when it is missing.
        w.Title = WindowProperty(dpy, id, netName, utf8);
        if (w.Title.isEmpty()) w.Title = WindowProperty(dpy, id, XA_WM_NAME, XA_STRING);
        int x = 0, y = 0;
        Window child;
        // Translates the client's origin to root coordinates, so Frame is the client area without
        // the window manager's decorations.
        XTranslateCoordinates(dpy, id, root, 0, 0, &x, &y, &child);
        w.Frame = QRect(x, y, a.width, a.height);
        w.OverrideRedirect = a.override_redirect;
        w.Visible = a.map_state == IsViewable;
        // Qt marks its menus as normal windows; what bypasses the window manager, is no tool
        // tip and is larger than the program's helper windows is a pop-up menu.
        const auto types = WindowListProperty(dpy, id, type, XA_ATOM);
        // Tool tips are marked by their window type; the 8 pixel limit drops tiny helper windows
        // that are also override-redirect.
        w.IsPopupMenu = w.OverrideRedirect && a.width > 8 && a.height > 8 &&
                        std::find(types.begin(), types.end(), tooltip) == types.end();
        list.push_back(w);
    }
    return list;
}

// Returns the first visible managed window whose title starts with the prefix, in the order
// Windows gives.
std::optional<TXWindow> AcceptanceTest::FindWindow(const QString& titlePrefix) {
    for (const TXWindow& w : Windows())
        if (w.Visible && !w.OverrideRedirect && w.Title.startsWith(titlePrefix)) return w;
    return std::nullopt;
}

// On timeout records a failure listing every visible title and the program's output, and returns a
// default window.
TXWindow AcceptanceTest::WaitForWindow(const QString& titlePrefix, int timeoutMs) {
    std::optional<TXWindow> found;
    const bool ok = WaitUntil(
        [&] {
            found = FindWindow(titlePrefix);
            return found.has_value();
        },
        timeoutMs);
    if (!ok) {
        QStringList titles;
        for (const TXWindow& w : Windows())
            if (w.Visible) titles << w.Title;
        ADD_FAILURE() << "no window \"" << titlePrefix.toStdString() << "\"; shown: "
                      << titles.join(QStringLiteral(" | ")).toStdString()
                      << "\nprogram output: " << ProgramOutput().toStdString();
        return {};
    }
    return *found;
}

bool AcceptanceTest::WaitForWindowGone(const QString& titlePrefix, int timeoutMs) {
    return WaitUntil([&] { return !FindWindow(titlePrefix).has_value(); }, timeoutMs);
}

// Returns the title of the window named in _NET_ACTIVE_WINDOW, or an empty string when there is
// none or it is not among the listed windows.
QString AcceptanceTest::ActiveWindowTitle() {
    const auto active = WindowListProperty(d->dpy, DefaultRootWindow(d->dpy),
                                           d->atom("_NET_ACTIVE_WINDOW"), XA_WINDOW);
    // A value of 0 means no window is active.
    if (active.empty() || active.front() == 0) return {};
    for (const TXWindow& w : Windows())
        if (w.Id == active.front()) return w.Title;
    return {};
}

// Maps a 500x400 white window of this test's own at the top-left, to take the focus away from the
// program.
void AcceptanceTest::ShowOtherProgramsWindow(const QString& title) {
    const Window w = XCreateSimpleWindow(d->dpy, DefaultRootWindow(d->dpy), 0, 0, 500, 400, 0, 0,
                                         0xFFFFFF);
    XStoreName(d->dpy, w, title.toLatin1().constData());
    XMapRaised(d->dpy, w);
    XSync(d->dpy, False);
    // Openbox gives a new window the focus.
    EXPECT_TRUE(WaitUntil([&] { return ActiveWindowTitle() == title; }))
        << "active: " << ActiveWindowTitle().toStdString();
}

// Waits up to 5 s for the main window rather than reading it once, so it can be called just after
// the program opens.
TXWindow AcceptanceTest::MainWindow() { return WaitForWindow(QStringLiteral("Prindle"), 5000); }

std::vector<TXWindow> AcceptanceTest::PopupMenus() {
    std::vector<TXWindow> menus;
    for (const TXWindow& w : Windows())
        if (w.Visible && w.OverrideRedirect && w.IsPopupMenu) menus.push_back(w);
    return menus;
}

// Waits until at least count menus show, or the timeout passes; the result may hold fewer than
// count when the wait timed out.
std::vector<TXWindow> AcceptanceTest::WaitForPopupMenus(int count, int timeoutMs) {
    std::vector<TXWindow> menus;
    WaitUntil(
        [&] {
            menus = PopupMenus();
            return int(menus.size()) >= count;
        },
        timeoutMs);
    // A second menu would come a moment after the first: look again after a pause.
    Pause(400);
    return PopupMenus();
}

// Screen number -1 means the current screen; each fake event is followed by XSync so the server
// has it before the pause.
void AcceptanceTest::MoveTo(QPoint p) {
    XTestFakeMotionEvent(d->dpy, -1, p.x(), p.y(), CurrentTime);
    XSync(d->dpy, False);
    Pause(20);
}

void AcceptanceTest::Press(int button) {
    XTestFakeButtonEvent(d->dpy, unsigned(button), True, CurrentTime);
    XSync(d->dpy, False);
    Pause(30);
}

void AcceptanceTest::Release(int button) {
    XTestFakeButtonEvent(d->dpy, unsigned(button), False, CurrentTime);
    XSync(d->dpy, False);
    Pause(30);
}

// Holds the button 200 ms between press and release, then waits 100 ms for the program to react.
void AcceptanceTest::Click(QPoint p, int button) {
    MoveTo(p);
    Press(button);
    // Longer than the handle's quick-click time, as a hand clicks.
    Pause(200);
    Release(button);
    Pause(100);
}

// Only the 30 ms pause after each press and release separates the two clicks, keeping them inside
// the double-click interval.
void AcceptanceTest::DoubleClick(QPoint p) {
    MoveTo(p);
    Press(1);
    Release(1);
    Press(1);
    Release(1);
    Pause(150);
}

// Presses, waits, moves one pixel toward the target, then moves in eight even steps; from
// (100,100) to (180,140) the first step lands on (110,105).
void AcceptanceTest::Drag(QPoint from, QPoint to, int button) {
    MoveTo(from);
    Press(button);
    Pause(200);
    // A hand starts a drag with a small movement, not a jump of many pixels.
    MoveTo(from + QPoint(to.x() > from.x() ? 1 : to.x() < from.x() ? -1 : 0, 0));
    const int steps = 8;
    for (int i = 1; i <= steps; ++i)
        MoveTo(from + (to - from) * i / steps);
    Pause(100);
    Release(button);
    Pause(150);
}

// Resolves a key name to a keycode, or 0 when X knows no such keysym or no key carries it. When
// needsShift is given, it tells whether Shift must be held.
static KeyCode KeyCodeOf(Display* dpy, const QString& name, bool* needsShift) {
    KeySym sym = XStringToKeysym(name.toLatin1().constData());
    // A one-character name that is not itself a keysym name, such as "+", is retried through
    // KeyNameOf.
    if (sym == NoSymbol && name.size() == 1) sym = XStringToKeysym(KeyNameOf(name[0]).toLatin1());
    if (sym == NoSymbol) return 0;
    const KeyCode code = XKeysymToKeycode(dpy, sym);
    if (needsShift) {
        // A keysym that is the second level of its key needs Shift.
        *needsShift = code && XkbKeycodeToKeysym(dpy, code, 0, 0) != sym &&
                      XkbKeycodeToKeysym(dpy, code, 0, 1) == sym;
    }
    return code;
}

// Fails the test when the key cannot be found; otherwise presses it and waits 20 ms.
void AcceptanceTest::KeyDown(const QString& key) {
    const KeyCode code = KeyCodeOf(d->dpy, key, nullptr);
    ASSERT_NE(code, 0) << "no key " << key.toStdString();
    XTestFakeKeyEvent(d->dpy, code, True, CurrentTime);
    XSync(d->dpy, False);
    Pause(20);
}

void AcceptanceTest::KeyUp(const QString& key) {
    const KeyCode code = KeyCodeOf(d->dpy, key, nullptr);
    ASSERT_NE(code, 0) << "no key " << key.toStdString();
    XTestFakeKeyEvent(d->dpy, code, False, CurrentTime);
    XSync(d->dpy, False);
    Pause(20);
}

// Presses keys joined with '+' in order and releases them in reverse; "ctrl", "shift" and "alt"
// become the left modifier keys, any case.
void AcceptanceTest::Key(const QString& combination) {
    QStringList parts = combination.split(QLatin1Char('+'));
    // "ctrl+plus" and "KP_Add" keep their names; a lone "+" is the plus key.
    if (combination == QStringLiteral("+")) parts = {QStringLiteral("plus")};
    QStringList keys;
    for (const QString& p : parts) {
        const QString l = p.toLower();
        if (l == QStringLiteral("ctrl"))
            keys << QStringLiteral("Control_L");
        else if (l == QStringLiteral("shift"))
            keys << QStringLiteral("Shift_L");
        else if (l == QStringLiteral("alt"))
            keys << QStringLiteral("Alt_L");
        else
            keys << p;
    }
    bool shift = false;
    // Only the final key is checked: when its keysym sits on the shifted level, Shift_L is pressed
    // just before it, so "ctrl+plus" becomes Control_L, Shift_L, plus.
    KeyCodeOf(d->dpy, keys.last(), &shift);
    if (shift && !keys.contains(QStringLiteral("Shift_L"))) keys.insert(keys.size() - 1, "Shift_L");
    for (const QString& k : keys)
        KeyDown(k);
    for (auto it = keys.crbegin(); it != keys.crend(); ++it)
        KeyUp(*it);
    Pause(60);
}

// Each character is sent as its own key combination, so capitals and shifted symbols get Shift
// through Key.
void AcceptanceTest::Type(const QString& text) {
    for (const QChar c : text)
        Key(KeyNameOf(c));
}

// Returns once the screen has stayed unchanged for quietMs, taking a screenshot every 50 ms or so;
// after timeoutMs it returns without telling the caller.
void AcceptanceTest::Settle(int quietMs, int timeoutMs) {
    QElapsedTimer total;
    total.start();
    QImage last = Screenshot();
    QElapsedTimer quiet;
    quiet.start();
    while (total.elapsed() < timeoutMs) {
        Pause(50);
        QImage now = Screenshot();
        if (now != last) {
            last = now;
            quiet.restart();
        } else if (quiet.elapsed() >= quietMs) {
            return;
        }
    }
}

// Captures the whole root window as an RGB32 image, or a null image when XGetImage fails.
QImage AcceptanceTest::Screenshot() {
    Display* dpy = d->dpy;
    const Window root = DefaultRootWindow(dpy);
    XWindowAttributes a;
    XGetWindowAttributes(dpy, root, &a);
    XImage* xi = XGetImage(dpy, root, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes,
                           ZPixmap);
    if (!xi) return {};
    QImage image(a.width, a.height, QImage::Format_RGB32);
    // At 32 bits per pixel rows are copied whole, stepping by bytes_per_line since rows can be
    // padded; other depths go pixel by pixel.
    if (xi->bits_per_pixel == 32) {
        for (int y = 0; y < a.height; ++y)
            memcpy(image.scanLine(y), xi->data + y * xi->bytes_per_line, size_t(a.width) * 4);
    } else {
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                const unsigned long p = XGetPixel(xi, x, y);
                // The red, green and blue bytes are taken from bits 16-23, 8-15 and 0-7 of the
                // pixel value.
                image.setPixel(x, y, qRgb(int((p >> 16) & 0xFF), int((p >> 8) & 0xFF),
                                          int(p & 0xFF)));
            }
    }
    XDestroyImage(xi);
    return image;
}

// Takes a full screenshot for one pixel, so callers reading many pixels should take one screenshot
// themselves.
TColor AcceptanceTest::ScreenPixel(QPoint p) { return PixelAt(Screenshot(), p.x(), p.y()); }

// The predicate is tested before the clock, so one already true returns at once even with a zero
// timeout; it is tested every 25 ms or so while events keep running.
bool AcceptanceTest::WaitUntil(const std::function<bool()>& predicate, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (true) {
        if (predicate()) return true;
        if (t.elapsed() > timeoutMs) return false;
        Pause(25);
    }
}

QRect AcceptanceTest::CardRect() {
    // The card is the white rectangle inside the main window's gray card area, outlined in
    // black: find the longest run of black pixels with white right below it.
    const TXWindow main = MainWindow();
    const QImage shot = Screenshot();
    const QRect area = main.Frame.intersected(shot.rect());
    auto isBlack = [&](int x, int y) { return (shot.pixel(x, y) & 0xFFFFFF) == 0; };
    auto isWhite = [&](int x, int y) { return (shot.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF; };
    QRect best;
    // Stops two rows short of the bottom so y + 1 is always a row inside the area.
    for (int y = area.top(); y < area.bottom() - 2; ++y) {
        int x = area.left();
        while (x < area.right()) {
            if (!isBlack(x, y)) {
                ++x;
                continue;
            }
            // Extends the run to its last black pixel; a run from x 300 to 799 has width 500.
            int end = x;
            while (end + 1 <= area.right() && isBlack(end + 1, y))
                ++end;
            const int width = end - x + 1;
            // A candidate needs more than 100 black pixels, more than the widest found so far, and
            // white under its middle, which marks the card's top edge rather than another black
            // line.
            if (width > best.width() && width > 100 && isWhite(x + width / 2, y + 1)) {
                // Down the left edge to the bottom corner.
                int bottom = y;
                // The left edge must reach more than 50 rows down; with the top at 120 and the
                // edge ending at 419, the card is 500x300 at (300,120).
                while (bottom + 1 <= area.bottom() && isBlack(x, bottom + 1))
                    ++bottom;
                if (bottom - y > 50) best = QRect(x, y, width, bottom - y + 1);
            }
            // Jumps past the whole run so its pixels are not tested again as run starts.
            x = end + 1;
        }
    }
    EXPECT_FALSE(best.isEmpty()) << "no card on the screen";
    d->cardRect = best;
    return best;
}

// Card coordinates are relative to the outline's top-left pixel; the card is found on the first
// call and the cached rectangle is reused afterwards.
QPoint AcceptanceTest::CardPoint(int x, int y) {
    if (d->cardRect.isEmpty()) CardRect();
    return d->cardRect.topLeft() + QPoint(x, y);
}

// ---- accessibility ----

namespace {

// Reads one property through org.freedesktop.DBus.Properties.Get, unwrapping the variant; an error
// or a missing reply within 2 s gives an empty QVariant.
QVariant AtspiProperty(QDBusConnection& bus, const TAtspiRef& ref, const QString& iface,
                       const QString& name) {
    QDBusMessage m = QDBusMessage::createMethodCall(ref.Service, ref.Path.path(),
                                                    QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
    m << iface << name;
    const QDBusMessage reply = bus.call(m, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}

// Calls an AT-SPI method blocking for at most 2 s; callers check the reply type themselves.
QDBusMessage AtspiCall(QDBusConnection& bus, const TAtspiRef& ref, const QString& iface,
                       const QString& method, const QVariantList& args = {}) {
    QDBusMessage m = QDBusMessage::createMethodCall(ref.Service, ref.Path.path(), iface, method);
    m.setArguments(args);
    return bus.call(m, QDBus::Block, 2000);
}

// Returns an object's children, or an empty list when the call fails.
QList<TAtspiRef> AtspiChildren(QDBusConnection& bus, const TAtspiRef& ref) {
    const QDBusMessage reply =
        AtspiCall(bus, ref, QStringLiteral("org.a11y.atspi.Accessible"), "GetChildren");
    QList<TAtspiRef> children;
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        reply.arguments().first().value<QDBusArgument>() >> children;
    return children;
}

} // namespace

// Collects the names of every showing label of every application, in walk order.
QStringList AcceptanceTest::ShownLabels() {
    QStringList texts;
    for (const TAccessible& a : FindControls(QStringLiteral("label"), QString()))
        texts << a.Name;
    return texts;
}

// Frame is the client area, so 10 pixels above its top lie in the title bar and 10 pixels in from
// its right edge hit the close box.
void AcceptanceTest::ClickCloseBox(const TXWindow& window) {
    // Openbox puts the close box at the right end of the title bar, above the client area.
    Click(QPoint(window.Frame.right() - 10, window.Frame.top() - 10));
}

// An empty name matches any name.
std::vector<TAccessible> AcceptanceTest::FindControls(const QString& role, const QString& name) {
    // Returns every showing accessible object whose role and name match, with its screen extents
    // when it has any.
    std::vector<TAccessible> found;
    if (!d->a11y) {
        // Each desktop gets its own number, so connections named after it are new ones: Qt returns
        // the existing connection when a connection name is reused.
        static int desktops = 0;
        d->busName = QString::number(++desktops);
        QDBusConnection session =
            QDBusConnection::connectToBus(d->busAddress, QStringLiteral("session-") + d->busName);
        QDBusMessage m = QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
        // The accessibility bus has an address of its own, which the org.a11y.Bus service on the
        // session bus gives out, starting that bus if needed.
        const QDBusMessage reply = session.call(m, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            ADD_FAILURE() << "no accessibility bus: " << reply.errorMessage().toStdString();
            return found;
        }
        d->a11y = QDBusConnection::connectToBus(reply.arguments().first().toString(),
                                                QStringLiteral("a11y-") + d->busName);
    }
    QDBusConnection& bus = *d->a11y;
    // The registry's root object has the applications on the bus as its children.
    const TAtspiRef registry{QStringLiteral("org.a11y.atspi.Registry"),
                             QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
    const QString accessible = QStringLiteral("org.a11y.atspi.Accessible");
    // Walk every application's tree, skipping what is not showing.
    std::vector<TAtspiRef> todo;
    for (const TAtspiRef& app : AtspiChildren(bus, registry))
        todo.push_back(app);
    int visited = 0;
    // Depth first through an explicit stack; the 5000 object limit bounds a walk through a very
    // large or cyclic tree.
    while (!todo.empty() && visited < 5000) {
        const TAtspiRef ref = todo.back();
        todo.pop_back();
        ++visited;
        const QDBusMessage stateReply = AtspiCall(bus, ref, accessible, "GetState");
        bool showing = true;
        // Without a state reply an object counts as showing.
        if (stateReply.type() == QDBusMessage::ReplyMessage && !stateReply.arguments().isEmpty()) {
            QList<uint> bits;
            stateReply.arguments().first().value<QDBusArgument>() >> bits;
            // STATE_SHOWING is bit 25.
            showing = !bits.isEmpty() && (bits[0] & (1u << 25));
        }
        const QString thisName = AtspiProperty(bus, ref, accessible, "Name").toString();
        const QDBusMessage roleReply = AtspiCall(bus, ref, accessible, "GetRoleName");
        // A failed call gives an empty role, which matches only an empty role filter.
        const QString thisRole = roleReply.arguments().value(0).toString();
        const bool isApp = thisRole == QStringLiteral("application");
        // A hidden object is skipped together with its children; applications are walked whatever
        // their state.
        if (!showing && !isApp) continue;
        if ((role.isEmpty() || thisRole == role) && (name.isEmpty() || thisName == name)) {
            TAccessible a;
            a.Role = thisRole;
            a.Name = thisName;
            a.Showing = showing;
            // Coordinate type 0 asks for screen coordinates, the same space as screenshots and
            // XTest input.
            const QDBusMessage ext = AtspiCall(bus, ref, QStringLiteral("org.a11y.atspi.Component"),
                                               "GetExtents", {QVariant::fromValue(uint(0))});
            if (ext.type() == QDBusMessage::ReplyMessage && !ext.arguments().isEmpty()) {
                const QDBusArgument arg = ext.arguments().first().value<QDBusArgument>();
                int x = 0, y = 0, w = 0, h = 0;
                arg.beginStructure();
                arg >> x >> y >> w >> h;
                arg.endStructure();
                a.Extents = QRect(x, y, w, h);
            }
            found.push_back(a);
        }
        for (const TAtspiRef& c : AtspiChildren(bus, ref))
            todo.push_back(c);
    }
    return found;
}

// Polls the tree until a match with non-empty extents shows, then returns the first found; on
// timeout records a failure and returns a default control with empty extents.
TAccessible AcceptanceTest::WaitForControl(const QString& role, const QString& name,
                                           int timeoutMs) {
    std::vector<TAccessible> found;
    const bool ok = WaitUntil(
        [&] {
            found = FindControls(role, name);
            // Objects without extents cannot be clicked, so they do not count as found.
            std::erase_if(found, [](const TAccessible& a) { return a.Extents.isEmpty(); });
            return !found.empty();
        },
        timeoutMs);
    if (!ok) {
        ADD_FAILURE() << "no control " << role.toStdString() << " \"" << name.toStdString()
                      << "\" shows";
        return {};
    }
    return found.front();
}

// Clicks the middle of the control; after a failed wait it does nothing more, since the failure is
// already recorded.
void AcceptanceTest::ClickControl(const QString& role, const QString& name) {
    const TAccessible a = WaitForControl(role, name);
    if (a.Extents.isEmpty()) return;
    Click(a.Extents.center());
}

// Clicks the menu by name, then the entry inside it once that entry shows.
void AcceptanceTest::ChooseMenu(const QString& menu, const QString& entry) {
    // The menu bar's entries are menu items too.
    ClickControl(MenuItem, menu);
    ClickControl(MenuItem, entry);
}

// Selects the text tool, drags out the text's frame, then waits for the "Text" dialog; ctrl+a
// selects any text already there so typing replaces it.
void AcceptanceTest::AddTextWithTool(QPoint from, QPoint to, const QString& text) {
    ClickControl(Tool, QStringLiteral("Text tool"));
    Drag(from, to);
    WaitForWindow(QStringLiteral("Text"));
    Key(QStringLiteral("ctrl+a"));
    Type(text);
    ClickControl(Button, QStringLiteral("Ok"));
    // Confirms with Ok and asserts that the dialog has closed.
    ASSERT_TRUE(WaitForWindowGone(QStringLiteral("Text")));
}

// Clicks the entry at index, counting from 0, of the single pop-up menu, finding entries by
// looking at the menu's pixels.
void AcceptanceTest::ClickPopupEntry(int index) {
    const std::vector<TXWindow> menus = WaitForPopupMenus(1);
    ASSERT_EQ(menus.size(), 1u) << "not one pop-up menu";
    const QRect r = menus.front().Frame;
    const QImage shot = Screenshot().copy(r);
    // The background is sampled at the middle of row 2, close to the top edge and above where
    // entry text starts.
    const QRgb background = shot.pixel(shot.width() / 2, 2);
    // A pixel counts as marked when its three channel differences from the background add up to
    // more than 60.
    auto differs = [&](QRgb c) {
        return std::abs(qRed(c) - qRed(background)) + std::abs(qGreen(c) - qGreen(background)) +
                   std::abs(qBlue(c) - qBlue(background)) >
               60;
    };
    // Each row inside the frame is blank, a separator (a line across) or part of an entry's
    // text; consecutive text rows make one entry.
    std::vector<std::pair<int, int>> entries; // first and last row of each entry's text
    const int margin = 4;
    for (int y = margin; y < shot.height() - margin; ++y) {
        int marked = 0;
        for (int x = margin; x < shot.width() - margin; ++x)
            marked += differs(shot.pixel(x, y));
        const int inner = shot.width() - 2 * margin;
        // A separator marks most of a row while text marks part of it; with an inner width of 192
        // a row counts as text when 1 to 133 of its pixels are marked.
        const bool text = marked > 0 && marked < inner * 7 / 10;
        if (!text) continue;
        // A text row right below the last entry's last row extends that entry; after a gap it
        // starts a new one.
        if (!entries.empty() && entries.back().second == y - 1)
            entries.back().second = y;
        else
            entries.emplace_back(y, y);
    }
    ASSERT_LT(index, int(entries.size())) << "the menu has " << entries.size() << " entries";
    // Clicks halfway between the first and last text rows of the entry, in the menu's horizontal
    // middle.
    const int y = (entries[size_t(index)].first + entries[size_t(index)].second) / 2;
    Click(r.topLeft() + QPoint(r.width() / 2, y));
}

// Returns the whole file, or empty bytes when it cannot be opened, which a caller cannot tell from
// an empty file.
QByteArray AcceptanceTest::ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// PRD.INI is read from the program folder, where the program keeps its settings.
QString AcceptanceTest::IniText() {
    return QString::fromUtf8(ReadFile(d->program + QStringLiteral("/PRD.INI")));
}

// Renders one page with pdftoppm into a temporary folder; -singlefile makes the output name
// page.png without a page number. A failed run gives a null image.
QImage RasterisePdf(const QString& pdf, int page, int dpi) {
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
             QString::number(page), QStringLiteral("-l"), QString::number(page),
             QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
             dir.filePath(QStringLiteral("page"))});
    p.waitForFinished(60000);
    return QImage(dir.filePath(QStringLiteral("page.png")));
}

// Reads the "Pages:" line of pdfinfo's output; gives 0 when the tool fails or prints no such line.
int PdfPageCount(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
    return 0;
}

// True when each of the three low bytes differs by at most the tolerance; with tolerance 8,
// 0x808080 is near 0x888078.
bool ColorNear(TColor a, TColor b, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

// Reads a card file through the program's own panel and returns each design object's class, name,
// bounds and readable properties; a file that cannot be read records a failure and gives an empty
// list.
std::vector<TCardObject> LoadCard(const QString& path) {
    std::vector<TCardObject> objects;
    // Super shapes are registered first so that loading can create them.
    RegisterSuperShapes();
    TComponent form;
    auto* panel = new TGBusinessCardPanel(&form);
    try {
        panel->LoadFromFile(path);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "cannot read " << path.toStdString() << ": "
                      << ExceptionMessage(e).toStdString();
        return objects;
    }
    for (TGGraphicControl* o : panel->DesignObjects()) {
        TCardObject c;
        c.ClassName = QString::fromLatin1(o->metaObject()->className());
        c.Name = o->Name();
        c.Bounds = QRect(o->Left(), o->Top(), o->Width(), o->Height());
        const QMetaObject* meta = o->metaObject();
        // The meta-object's property count includes inherited properties, so base class properties
        // are recorded as well.
        for (int i = 0; i < meta->propertyCount(); ++i)
            c.Properties.insert(QString::fromLatin1(meta->property(i).name()),
                                meta->property(i).read(o));
        // Lines are stored as a list of their own, not as a published property.
        if (auto* m = qobject_cast<TGMultiLineBaseLabel*>(o))
            c.Properties.insert(QStringLiteral("Lines"), m->Items());
        objects.push_back(c);
    }
    return objects;
}
