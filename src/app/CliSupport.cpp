/*
 * Builds the validators that options carry and turns a refused command line into one line of text.
 * A validator gets the option's text and returns an empty string to accept it or a message to
 * refuse it. UsageErrorLine replays the raw arguments over the tree of CLI::App objects to find
 * the subcommand they reached, then words the message by the kind of error. When no special case
 * fits, the parser's own text is used behind the same prefix. Nothing is kept between calls.
 */
#include "app/CliSupport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/data/Suggest.h"
#include "platform/math/Math.h"

namespace app {

namespace {

// Prints a whole bound without decimals: 10000000.0 gives "10000000". The 1e15 limit keeps the
// cast within int64_t; larger values and infinities go to the general format.
std::string Number(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<int64_t>(v));
    return platform::format::General(v);
}

// The subcommands the command line walked into, outermost first (the root included).
std::vector<const CLI::App*> Chain(const CLI::App& root, const std::vector<std::string>& args) {
    // The root is put in first, so chain.back() below is valid even when no word names a
    // subcommand.
    std::vector<const CLI::App*> chain{&root};
    for (const std::string& a : args) {
        if (a.empty() || a[0] == '-') continue;
        // The filter that accepts everything asks for all declared subcommands; without a filter
        // CLI11 returns just the ones it has parsed.
        for (const CLI::App* sub :
             chain.back()->get_subcommands([](const CLI::App*) { return true; }))
            if (sub->get_name() == a) {
                chain.push_back(sub);
                break;
            }
    }
    return chain;
}

std::string Prefix(const std::vector<const CLI::App*>& chain) {
    std::string p;
    // Starts at 1 to skip the root, which is named only when no subcommand was reached.
    for (size_t i = 1; i < chain.size(); ++i)
        p += (p.empty() ? "" : " ") + chain[i]->get_name();
    return p.empty() ? "gatehold" : p;
}

std::vector<std::string> OptionNames(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::App* a = &app; a; a = a->get_parent()) {
        for (const CLI::Option* o : a->get_options())
            for (const std::string& n : o->get_lnames())
                names.push_back("--" + n);
        // An option unknown to a subcommand is tried on its parent only with fallthrough on, so
        // the walk up ends where that is off.
        if (!a->get_fallthrough()) break;
    }
    return names;
}

std::vector<std::string> SubcommandNames(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::App* s : app.get_subcommands([](const CLI::App*) { return true; }))
        names.push_back(s->get_name());
    return names;
}

bool Known(const CLI::App& app, const std::string& option) {
    const std::vector<std::string> names = OptionNames(app);
    return std::find(names.begin(), names.end(), option) != names.end();
}

}  // namespace

CLI::Validator Decimal(double lo, bool loOpen, double hi) {
    // Built once and captured by value, because the lambda runs long after this call has returned.
    const std::string range = loOpen ? "above " + Number(lo) + " and up to " + Number(hi)
                                     : "from " + Number(lo) + " to " + Number(hi);
    return CLI::Validator(
        [lo, loOpen, hi, range](std::string& text) -> std::string {
            double v = 0;
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, v);
            // The ptr test refuses trailing text such as "5x", and isfinite is needed because
            // from_chars reads "inf" and "nan". With lo 0 and loOpen set, "0" is refused and "0.1"
            // passes.
            const bool ok = ec == std::errc() && ptr == end && std::isfinite(v) &&
                            (loOpen ? v > lo : v >= lo) && v <= hi;
            return ok ? std::string() : "'" + text + "' is not a number " + range;
        },
        "NUMBER " + range);
}

CLI::Validator WholeNumber(int64_t lo, int64_t hi) {
    const std::string range = "from " + std::to_string(lo) + " to " + std::to_string(hi);
    return CLI::Validator(
        [lo, hi, range](std::string& text) -> std::string {
            int64_t v = 0;
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, v);
            // Digits too large for int64_t set ec instead of wrapping, and "1.5" stops at the
            // point, so ptr is not at the end and the text is refused.
            const bool ok = ec == std::errc() && ptr == end && v >= lo && v <= hi;
            return ok ? std::string() : "'" + text + "' is not a whole number " + range;
        },
        "WHOLE NUMBER " + range);
}

CLI::Validator OneOf(std::vector<std::string> names) {
    std::string list;
    for (const std::string& n : names)
        list += (list.empty() ? "" : ", ") + n;
    return CLI::Validator(
        [names, list](std::string& text) -> std::string {
            if (std::find(names.begin(), names.end(), text) != names.end()) return {};
            return "'" + text + "' is not one of " + list + platform::DidYouMean(text, names);
        },
        "one of " + list);
}

std::string DidYouMean(const std::string& word, const std::vector<std::string>& candidates) {
    return platform::DidYouMean(word, candidates);
}

std::string UsageErrorLine(const CLI::App& app, const CLI::ParseError& error,
                           const std::vector<std::string>& args) {
    const std::vector<const CLI::App*> chain = Chain(app, args);
    const CLI::App& where = *chain.back();
    const std::string prefix = Prefix(chain);

    // Two passes: an unknown option is reported before a stray word, even when the word comes
    // first on the line.
    if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
        // The first word the command line could not place.
        for (const std::string& a : args) {
            if (a.rfind("--", 0) == 0) {
                // "--sed=5" is looked up as "--sed"; without '=' the find gives npos and substr
                // keeps the whole word.
                const std::string name = a.substr(0, a.find('='));
                if (!Known(where, name))
                    return prefix + ": unknown option " + name +
                           DidYouMean(name, OptionNames(where));
            }
        }
        for (size_t i = 0; i < args.size(); ++i) {
            const std::string& a = args[i];
            if (a.empty() || a[0] == '-') continue;
            // A word right after a known option is its value.
            if (i > 0 && args[i - 1].rfind("--", 0) == 0 &&
                args[i - 1].find('=') == std::string::npos)
                continue;
            // Words that name a command on the chain were placed already, so they cannot be the
            // one at fault.
            bool isCommand = false;
            for (const CLI::App* c : chain)
                isCommand = isCommand || c->get_name() == a;
            if (isCommand) continue;
            // Where subcommands exist the word is taken for a mistyped one; elsewhere it is one
            // argument too many.
            const std::vector<std::string> subs = SubcommandNames(where);
            if (!subs.empty())
                return prefix + ": unknown command '" + a + "'" + DidYouMean(a, subs);
            return prefix + ": unexpected argument '" + a + "'";
        }
    }
    // Called without a filter, get_subcommands gives the parsed ones, so empty means that no
    // action was chosen.
    if (dynamic_cast<const CLI::RequiredError*>(&error) && where.get_require_subcommand_min() > 0 &&
        where.get_subcommands().empty()) {
        const std::vector<std::string> subs = SubcommandNames(where);
        std::string list;
        for (const std::string& s : subs)
            list += (list.empty() ? "" : ", ") + s;
        // A mistyped action is the word after the command that named no action.
        for (size_t i = 0; i + 1 < args.size(); ++i)
            if (args[i] == where.get_name() && !args[i + 1].empty() && args[i + 1][0] != '-')
                return prefix + ": unknown action '" + args[i + 1] + "'" +
                       DidYouMean(args[i + 1], subs) + " (one of " + list + ")";
        return prefix + ": an action is needed: one of " + list;
    }
    std::string what = error.what();
    // Trailing line breaks and spaces are cut so that the caller decides how the line ends.
    while (!what.empty() && (what.back() == '\n' || what.back() == ' '))
        what.pop_back();
    return prefix + ": " + what;
}

}  // namespace app
