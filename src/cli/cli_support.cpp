/*
 * Runs the command-line tool. run strips the leading global options, finds the registered command
 * whose words are the longest prefix of the rest, and calls its handler with a CommandContext
 * holding the data folder, the remaining arguments and the store location. Commands register into
 * a static map keyed by their space-joined words, which also orders the help list. The parsing
 * helpers throw UsageError on bad input. run turns a usage error into status 2 with usage lines,
 * and any other failure into status 1 with a one-line message. Output is JSON on standard output,
 * printed whole or streamed element by element.
 */
#include "cli/cli_support.h"

#include "services/platform/app_paths.h"
#include "services/store/store_location.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

namespace cli {

namespace {

std::map<QString, RegisteredCommand>& registry() {
    // The map is a function-local static, so registrations made during static initialisation in
    // other files find it constructed whatever the order.
    static std::map<QString, RegisteredCommand> commands;
    return commands;
}

const QString programName = QStringLiteral("cobalune-cli");

void writeTo(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    // Flushing at once keeps the text ahead of any later output or exit.
    std::fflush(stream);
}

QString usageLine(const QString& commandUsage) {
    return programName + QStringLiteral(" [--data-dir DIR] [--store postgresql://...] ") + commandUsage;
}

QString helpText() {
    QString text = QStringLiteral("Usage: %1\n\nCommands:\n").arg(usageLine(QStringLiteral("COMMAND [ARGS...]")));
    for (const auto& command : registeredCommands()) text += QStringLiteral("  ") + command.usage + u'\n';
    text += QStringLiteral(
        "\nThe data folder is --data-dir DIR, else $COBALUNE_DATA_DIR, else the desktop program's own.\n"
        "The documents are in that folder's data file, or on the PostgreSQL server that --store,\n"
        "else $COBALUNE_STORE, names (passwords from ~/.pgpass).\n"
        "Output is one JSON document on standard output. Errors: message on standard error,\n"
        "exit status 1; bad usage: exit status 2.\n");
    return text;
}

// The usage lines of every command whose name starts with the given words;
// the general usage when none does.
QString usageFor(const QStringList& leadingWords) {
    QStringList lines;
    for (const auto& command : registeredCommands()) {
        // The first words are compared. With leading words {"backup"}, every "backup ..." command
        // matches; a command with fewer words than the prefix cannot.
        if (command.words.mid(0, leadingWords.size()) == leadingWords)
            lines << QStringLiteral("Usage: ") + usageLine(command.usage);
    }
    // An empty prefix would match every command, so it also gets the general usage.
    if (lines.isEmpty() || leadingWords.isEmpty())
        return QStringLiteral("Usage: %1\nRun %2 --help for the list of commands.")
            .arg(usageLine(QStringLiteral("COMMAND [ARGS...]")), programName);
    return lines.join(u'\n');
}

QString oneLine(QString message) {
    // "\r\n" is replaced first, so it becomes one space, not two.
    message.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    message.replace(u'\n', u' ');
    message.replace(u'\r', u' ');
    return message;
}

// The registered command whose words are the longest prefix of args.
const RegisteredCommand* findCommand(const QStringList& args) {
    const RegisteredCommand* best = nullptr;
    for (const auto& [name, command] : registry()) {
        if (args.mid(0, command.words.size()) != command.words) continue;
        // The longest match wins. With both "backup" and "backup export" registered, the arguments
        // "backup export f" choose "backup export".
        if (!best || command.words.size() > best->words.size()) best = &command;
    }
    return best;
}

}  // namespace

CommandContext::CommandContext(QString dataDir, QStringList args, QString storeLocation)
    : m_dataDir(std::move(dataDir)), m_args(std::move(args)), m_storeLocation(std::move(storeLocation)) {}

CommandContext::~CommandContext() = default;

bool registerCommand(const QString& name, CommandHandler handler, const QString& usage) {
    // Empty parts are skipped, so doubled spaces in a name collapse. Registering the same words
    // again replaces the earlier command.
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    registry()[words.join(u' ')] = RegisteredCommand{words, std::move(handler), usage};
    return true;
}

QList<RegisteredCommand> registeredCommands() {
    QList<RegisteredCommand> commands;
    for (const auto& [name, command] : registry()) commands.append(command);
    return commands;
}

std::optional<QString> ParsedArgs::value(const QString& option) const {
    const auto it = values.constFind(option);
    if (it == values.constEnd()) return std::nullopt;
    return *it;
}

QString ParsedArgs::require(const QString& option) const {
    const auto found = value(option);
    if (!found) throw UsageError(QStringLiteral("Missing %1").arg(option));
    return *found;
}

ParsedArgs parseArgs(const QStringList& args, const QStringList& valueOptions, const QStringList& flags) {
    ParsedArgs parsed;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& word = args[i];
        // Words not starting with "--", including single-dash ones, and a bare "--" are all
        // positional.
        if (!word.startsWith(QStringLiteral("--")) || word == QStringLiteral("--")) {
            parsed.positional << word;
            continue;
        }
        if (valueOptions.contains(word)) {
            // A value option may appear once; a repeated flag is kept only once.
            if (parsed.values.contains(word)) throw UsageError(QStringLiteral("%1 given twice").arg(word));
            if (i + 1 >= args.size()) throw UsageError(QStringLiteral("%1 needs a value").arg(word));
            // ++i takes the next word as the value even if it starts with "--".
            parsed.values.insert(word, args[++i]);
        } else if (flags.contains(word)) {
            if (!parsed.flags.contains(word)) parsed.flags << word;
        } else {
            throw UsageError(QStringLiteral("Unknown option %1").arg(word));
        }
    }
    return parsed;
}

void expectPositional(const ParsedArgs& parsed, int min, int max) {
    const auto count = parsed.positional.size();
    if (count < min) throw UsageError(QStringLiteral("Missing argument"));
    // With max 1 and two positionals, the error names the second one, at index 1.
    if (count > max) throw UsageError(QStringLiteral("Unexpected argument %1").arg(parsed.positional.at(max)));
}

QDate parseDate(const QString& text, const QString& what) {
    // The format is strict: a month or day without its leading zero fails.
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) throw UsageError(QStringLiteral("%1 is not a yyyy-MM-dd date: %2").arg(what, text));
    return date;
}

StaffRangeArgs parseStaffRange(const QStringList& args) {
    const ParsedArgs parsed = parseArgs(args, {"--staff", "--from", "--to"});
    expectPositional(parsed, 1, 1);
    StaffRangeArgs range{parsed.require("--staff"), parseDate(parsed.require("--from"), "--from"),
                         parseDate(parsed.require("--to"), "--to"), parsed.positional.first()};
    // Equal dates are allowed, giving a one-day range.
    if (range.to < range.from) throw UsageError(QStringLiteral("--to must not be before --from"));
    return range;
}

void printJson(const Json& document) {
    std::string text = document.dump(2);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void JsonArrayPrinter::add(const Json& element) {
    // The first element opens the array; each later one is preceded by a comma.
    std::string text = m_open ? ",\n  " : "[\n  ";
    m_open = true;
    // The element one level deep: every line after its first indented by two.
    // Text values never hold a raw line break, so each one is a line of the
    // printed layout.
    for (char c : element.dump(2)) {
        text += c;
        // The element {"a":1} dumps as three lines and prints as "  {", "    \"a\": 1", "  }".
        if (c == '\n') text += "  ";
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void JsonArrayPrinter::finish() {
    // With no elements added, an empty array is printed.
    const char* close = m_open ? "\n]\n" : "[]\n";
    std::fputs(close, stdout);
    // Only finish checks for write errors. The stream's error flag stays set, so a failure during
    // an earlier add also shows here.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        throw AppError(QStringLiteral("Could not write the output: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
}

int run(const QStringList& arguments) {
    QStringList args = arguments.mid(1);
    QString dataDirOverride;
    QString storeOverride;
    try {
        // Only options before the command word are global; anything that starts with "-" there is
        // taken as one.
        while (!args.isEmpty() && args.first().startsWith(u'-')) {
            const QString option = args.takeFirst();
            if (option == QStringLiteral("--help") || option == QStringLiteral("-h")) {
                writeTo(stdout, helpText());
                return 0;
            }
            if (option == QStringLiteral("--store")) {
                if (args.isEmpty()) throw UsageError(QStringLiteral("--store needs a postgresql:// address"));
                storeOverride = args.takeFirst();
                continue;
            }
            // Any other dash word here, including single-dash ones, is a usage error.
            if (option != QStringLiteral("--data-dir")) throw UsageError(QStringLiteral("Unknown option %1").arg(option));
            if (args.isEmpty()) throw UsageError(QStringLiteral("--data-dir needs a folder"));
            dataDirOverride = args.takeFirst();
        }
        if (args.isEmpty()) throw UsageError(QStringLiteral("Missing command"));
    } catch (const UsageError& e) {
        // No command is known yet, so the general usage follows the message.
        writeTo(stderr, QStringLiteral("%1: %2\n%3\n").arg(programName, e.message(), usageFor({})));
        return 2;
    }

    const RegisteredCommand* command = findCommand(args);
    if (!command) {
        // Shows the group's commands when the first word names a group ("backup frobnicate").
        writeTo(stderr, QStringLiteral("%1: Unknown command: %2\n%3\n")
                            .arg(programName, args.join(u' '), usageFor({args.first()})));
        return 2;
    }

    try {
        // The handler receives only the words after the command's own words.
        CommandContext context(AppPaths::dataDirectory(dataDirOverride), args.mid(command->words.size()),
                               StoreLocation::chosen(storeOverride));
        const Json document = command->handler(context);
        // When the handler returns a discarded value, no document is printed.
        if (!document.is_discarded()) printJson(document);
        return 0;
    } catch (const UsageError& e) {
        // A usage error from the handler shows the usage lines of this command.
        writeTo(stderr, QStringLiteral("%1: %2\n%3\n").arg(programName, e.message(), usageFor(command->words)));
        return 2;
    } catch (...) {
        // oneLine keeps the error message to a single line on standard error.
        writeTo(stderr, oneLine(errorMessage(std::current_exception())) + u'\n');
        return 1;
    }
}

}  // namespace cli
