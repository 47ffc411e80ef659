#include "process_tree.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <map>

namespace process_tree {
namespace {

QByteArray readProc(pid_t pid, const char* file) {
    QFile proc(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    return proc.open(QIODevice::ReadOnly) ? proc.readAll() : QByteArray();
}

// The fields of /proc/PID/stat after the name, from the state on; the name may hold spaces and
// parentheses, so the fields are read after its last ')'.
QList<QByteArray> statFields(pid_t pid) {
    const QByteArray stat = readProc(pid, "stat");
    const int nameEnd = stat.lastIndexOf(')');
    return nameEnd < 0 ? QList<QByteArray>() : stat.mid(nameEnd + 2).split(' ');
}

pid_t parentOf(pid_t pid) {
    const QList<QByteArray> fields = statFields(pid);
    return fields.size() > 1 ? static_cast<pid_t>(fields[1].toInt()) : 0;
}

// Every live process of the machine with its parent, read once for a whole look at a tree.
std::map<pid_t, pid_t> parentsOfAll() {
    std::map<pid_t, pid_t> parents;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const pid_t pid = static_cast<pid_t>(entry.toInt(&isPid));
        if (isPid)
            parents.emplace(pid, parentOf(pid));
    }
    return parents;
}

std::vector<pid_t> treeOf(pid_t root, const std::map<pid_t, pid_t>& parents) {
    std::multimap<pid_t, pid_t> children;
    for (const auto& [pid, parent] : parents)
        children.emplace(parent, pid);
    std::vector<pid_t> tree{root};
    for (size_t next = 0; next < tree.size(); ++next) {
        const auto [first, last] = children.equal_range(tree[next]);
        for (auto child = first; child != last; ++child)
            tree.push_back(child->second);
    }
    return tree;
}

} // namespace

std::vector<pid_t> members(pid_t root) {
    return treeOf(root, parentsOfAll());
}

pid_t program(pid_t root) {
    const QString executable = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(root));
    for (const auto& [pid, parent] : parentsOfAll()) {
        if (parent == root && !executable.isEmpty() &&
            QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)) == executable)
            return pid;
    }
    return root;
}

namespace {
// The sum of one process's smaps_rollup lines with these names, in KiB.
long long rollupKib(pid_t pid, const QString& fields) {
    const QRegularExpression line(QStringLiteral("^(?:%1):\\s+(\\d+) kB").arg(fields),
                                  QRegularExpression::MultilineOption);
    long long total = 0;
    auto matches = line.globalMatch(QString::fromLatin1(readProc(pid, "smaps_rollup")));
    while (matches.hasNext())
        total += matches.next().captured(1).toLongLong();
    return total;
}

const QString ownFields = QStringLiteral("Pss_Anon|Pss_Shmem");

long long treeRollupKib(pid_t root, const QString& fields) {
    long long total = 0;
    for (const pid_t pid : members(root))
        total += rollupKib(pid, fields);
    return total;
}
} // namespace

long long pssKib(pid_t root) {
    return treeRollupKib(root, QStringLiteral("Pss"));
}

long long ownMemoryKib(pid_t root) {
    return treeRollupKib(root, ownFields);
}

long long processOwnMemoryKib(pid_t pid) {
    return rollupKib(pid, ownFields);
}

namespace {
pid_t parentIn(const std::map<pid_t, pid_t>& parents, pid_t pid) {
    const auto known = parents.find(pid);
    return known == parents.end() ? 0 : known->second;
}

// Chromium may set a helper's title to its arguments joined with spaces (setproctitle), which
// the kernel then shows in place of the arguments apart; which one shows changed with the length
// of the environment the program hands its helpers.
bool isZygote(pid_t pid) {
    QByteArray arguments = readProc(pid, "cmdline");
    arguments.replace('\0', ' ');
    return arguments.split(' ').contains(QByteArrayLiteral("--type=zygote"));
}

// The processes below root, each taken when keep(pid, its parent) says so.
template <typename Keep> std::vector<pid_t> descendantsWhere(pid_t root, Keep keep) {
    const std::map<pid_t, pid_t> parents = parentsOfAll();
    std::vector<pid_t> found;
    for (const pid_t pid : treeOf(root, parents)) {
        if (pid != root && keep(pid, parentIn(parents, pid)))
            found.push_back(pid);
    }
    return found;
}
} // namespace

std::vector<pid_t> zombies(pid_t root) {
    return descendantsWhere(root, [](pid_t pid, pid_t) {
        const QList<QByteArray> fields = statFields(pid);
        return !fields.isEmpty() && fields.front() == "Z";
    });
}

// Renderers keep the zygote's command line; a zygote is one whose parent is none.
std::vector<pid_t> zygotes(pid_t root) {
    return descendantsWhere(
        root, [](pid_t pid, pid_t parent) { return isZygote(pid) && !isZygote(parent); });
}

std::vector<pid_t> renderers(pid_t root) {
    return descendantsWhere(
        root, [root](pid_t, pid_t parent) { return parent != root && isZygote(parent); });
}

} // namespace process_tree
