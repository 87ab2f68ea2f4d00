/*
 * Turns the command line of the window program into one decision: open a folder, print a text, or
 * fail with a message. readStartOptions parses the arguments into that decision, requireDisplay
 * may then turn an Open into a Fail, and startExitStatus maps the action to a status, so it has to
 * be given the result of the last step. Nothing here prints, exits or opens a window; the texts
 * travel in the returned StartOptions.
 */
#include "app/StartOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include "frame/ExitStatus.h"

namespace shukei {
namespace {

// The options that every Qt program takes; QApplication reads them from argv itself.
struct QtOption {
  const char* name;
  bool takesValue;
};
// These are declared to the parser only so that it does not reject them as unknown. takesValue
// must be right: with false for "platform", the NAME in "-platform NAME" would be taken for the
// folder.
constexpr QtOption kQtOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"display", true},
    {"geometry", true},        {"style", true},
    {"stylesheet", true},      {"session", true},
    {"reverse", false},        {"widgetcount", false},
    {"nograb", false},         {"dograb", false},
    {"sync", false},
};

QString helpText() {
  return QStringLiteral(
      "Usage: shukei-gui [OPTIONS] [FOLDER]\n"
      "Opens the shukei window in FOLDER (default: the current folder), to tally its answer\n"
      "files, create the answer files of its class list, export every answer, or write the\n"
      "summary of the survey.\n"
      "\n"
      "Options:\n"
      "  -h, --help  print this help and exit\n"
      "  --version   print the version and exit\n"
      "Qt's own options (-platform NAME, -style NAME, -reverse, ...) are passed on to Qt.\n"
      "\n"
      "Exit status: 0 when the window was closed, 2 on a usage error or without a display.\n"
      "See shukei-gui(1); the same commands without a window: shukei(1).\n");
}

void addOptions(QCommandLineParser& parser) {
  // Without this mode a single dash starts a cluster of one-letter options, and "-style" would be
  // read as "-s", "-t" and so on.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
  parser.addOption(QCommandLineOption(QStringLiteral("version")));
  for (const QtOption& option : kQtOptions) {
    const QString name = QString::fromLatin1(option.name);
    // A value name that is not empty is what makes the parser expect a value; "V" itself is never
    // shown, as the help text is written by hand.
    parser.addOption(option.takesValue ? QCommandLineOption(name, QString(), QStringLiteral("V"))
                                       : QCommandLineOption(name));
  }
}

// The unknown option as it was written, dashes and all (the parser keeps only its name).
QString asWritten(const QStringList& arguments, const QString& name) {
  for (const QString& argument : arguments.mid(1)) {
    if (argument == QStringLiteral("--")) break;
    // For "--colour=3" this leaves "--colour", then "colour" to compare with the parser's name;
    // the whole argument is returned, its value included.
    QString bare = argument.section(u'=', 0, 0);
    while (bare.startsWith(u'-')) bare.remove(0, 1);
    if (argument.startsWith(u'-') && bare == name) return argument;
  }
  return QStringLiteral("-") + name;
}

StartOptions failure(const QString& what) {
  return {StartOptions::Action::Fail,
          {},
          QStringLiteral("shukei-gui: ") + what + QStringLiteral(" (see shukei-gui --help)\n")};
}

}  // namespace

StartOptions readStartOptions(const QStringList& arguments) {
  QCommandLineParser parser;
  addOptions(parser);
  if (!parser.parse(arguments)) {
    // Parsing also fails with no unknown name, as when "-style" comes last without its value; then
    // Qt's own text is the message.
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty()) {
      QString what = parser.errorText();
      if (what.endsWith(u'.')) what.chop(1);  // the line goes on after Qt's words
      return failure(what);
    }
    return failure(QStringLiteral("unknown option '") + asWritten(arguments, unknown.front()) +
                   u'\'');
  }
  // Help and version come before the folder count, so "--help a b" still prints the help.
  if (parser.isSet(QStringLiteral("help"))) return {StartOptions::Action::Print, {}, helpText()};
  if (parser.isSet(QStringLiteral("version"))) {
    return {StartOptions::Action::Print,
            {},
            QStringLiteral("shukei-gui ") + QStringLiteral(SHUKEI_VERSION) + u'\n'};
  }
  const QStringList folders = parser.positionalArguments();
  if (folders.size() > 1) {
    return failure(QStringLiteral("one folder at most; unexpected argument '") + folders.at(1) +
                   u'\'');
  }
  // value(0) gives an empty string when no folder was named.
  return {
      StartOptions::Action::Open, folders.value(0), {}, parser.isSet(QStringLiteral("platform"))};
}

StartOptions requireDisplay(const StartOptions& options, const QProcessEnvironment& environment) {
  const auto named = [&environment](const char* name) {
    // A variable that is set but empty counts as not set.
    return !environment.value(QString::fromLatin1(name)).isEmpty();
  };
  if (options.action != StartOptions::Action::Open || options.platformChosen ||
      named("QT_QPA_PLATFORM") || named("DISPLAY") || named("WAYLAND_DISPLAY")) {
    return options;
  }
  return {StartOptions::Action::Fail,
          {},
          QStringLiteral("shukei-gui: no display was found (DISPLAY and WAYLAND_DISPLAY are not "
                         "set), so the window cannot open.\n"
                         "The command line does the same without a window: shukei tally FOLDER "
                         "(or templates, export, summary; see shukei --help).\n")};
}

int startExitStatus(const StartOptions& options) {
  return options.action == StartOptions::Action::Fail ? kExitUsage : 0;
}

}  // namespace shukei
