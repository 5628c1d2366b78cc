/*
 * Turns a macro command into a plan for running it on the entries of a folder. The text after the
 * command's first comma is cut to a limit and expanded character by character, and each expanded
 * character keeps a record of its origin. That record lasts until the final string is built,
 * because quoting and percent doubling treat a file name differently from the command's own text.
 * Expansion also sets flags in the plan, so it must finish before the way of running is chosen.
 * That choice depends on raw quotes, console mode, list macros, statement splits and percent signs
 * in names.
 */
#include "MacroExpansion.h"

#include <cstdio>
#include <cwctype>

namespace {

// Where each character of an expanded text came from.
enum class Kind : unsigned char {
    Literal,   // the command's own text (a $Q quote included)
    Outside,   // a folder or entry name
    RawQuote,  // a double quote written in the command itself
    ListName,  // a $M list macro (one character stands for the pair)
    ListStem,  // a $m list macro
};

// Invariant: text and kinds have equal length, and kinds[i] describes text[i]. Change them through
// the Add functions, since the readers index both with the same position without a check.
struct Marked {
    std::wstring text;
    std::vector<Kind> kinds;

    void Add(const std::wstring& s, Kind kind)
    {
        text += s;
        kinds.insert(kinds.end(), s.size(), kind);
    }
    void Add(wchar_t c, Kind kind)
    {
        text += c;
        kinds.push_back(kind);
    }
    // Takes the half-open range from..to, so from == to gives an empty part. Needs from <= to <=
    // text.size().
    Marked Slice(std::size_t from, std::size_t to) const
    {
        Marked part;
        part.text = text.substr(from, to - from);
        part.kinds.assign(kinds.begin() + from, kinds.begin() + to);
        return part;
    }
};

// Counts a $Q quote as well as a written one, so both open and close quoted runs when words are
// found.
bool IsQuote(const Marked& m, std::size_t i)
{
    return m.text[i] == L'"' && m.kinds[i] != Kind::Outside;
}

// A blank inside a name does not end a word, but the blank NameList puts between two names is
// Literal and does.
bool IsSeparator(const Marked& m, std::size_t i)
{
    return m.text[i] == L' ' && m.kinds[i] != Kind::Outside;
}

void AppendChar(std::wstring& out, const Marked& m, std::size_t i, bool batch)
{
    switch (m.kinds[i]) {
    // The stored character is just a placeholder; the macro is written out again in its
    // two-character form. On the batch way ForEntry has already replaced it by a name.
    case Kind::ListName:
        out += L"$M";
        return;
    case Kind::ListStem:
        out += L"$m";
        return;
    case Kind::Outside:
        // A batch file expands %...% even inside quotes; doubled it stays a percent sign.
        if (batch && m.text[i] == L'%')
            out += L'%';
        // Leaves the switch for the common append below, which adds the second percent sign: a
        // name 100% comes out as 100%%.
        break;
    default:
        break;
    }
    out += m.text[i];
}

// Closes a quoted run; backslashes before the closing quote are doubled so that a
// program's argument parser does not read them as an escaped quote.
void CloseQuote(std::wstring& out)
{
    std::size_t slashes = 0;
    while (slashes < out.size() && out[out.size() - 1 - slashes] == L'\\')
        ++slashes;
    out.append(slashes, L'\\');
    out += L'"';
}

// The text as it is handed on: a word (blank-separated outside quotes) holding a name
// that stands outside the command's own quotes is put in quotes as a whole.
std::wstring Render(const Marked& m, bool batch)
{
    std::wstring out;
    const std::size_t n = m.text.size();
    std::size_t i = 0;
    while (i < n) {
        if (IsSeparator(m, i)) {
            out += L' ';
            ++i;
            continue;
        }
        // Finds the word's end first, because whether an opening quote is needed depends on
        // characters further on. The first character is no separator, so end moves past i and the
        // outer loop advances. An unclosed quote makes the word run to the end of the text.
        std::size_t end = i;
        bool inQuotes = false;
        bool hasQuote = false;
        bool exposed = false;
        for (; end < n && (inQuotes || !IsSeparator(m, end)); ++end) {
            if (IsQuote(m, end)) {
                inQuotes = !inQuotes;
                hasQuote = true;
            } else if (m.kinds[end] == Kind::Outside && !inQuotes) {
                exposed = true;
            }
        }
        if (exposed && !hasQuote) {
            out += L'"';
            for (std::size_t k = i; k < end; ++k)
                AppendChar(out, m, k, batch);
            CloseQuote(out);
        } else if (exposed) {
            // The word mixes the command's quotes with bare names: quote each bare run.
            bool quoted = false;
            // Tracks the quotes added here, while quoted tracks the command's own. For "a b"\$C
            // with the entry c d the result is "a b"\"c d": the backslash stays bare and the name
            // gets its own pair.
            bool open = false;
            for (std::size_t k = i; k < end; ++k) {
                const bool bare = m.kinds[k] == Kind::Outside && !quoted;
                if (bare && !open) {
                    out += L'"';
                    open = true;
                } else if (!bare && open) {
                    CloseQuote(out);
                    open = false;
                }
                // Toggled after bare was computed, so the quote character itself is judged by the
                // state before it.
                if (IsQuote(m, k))
                    quoted = !quoted;
                AppendChar(out, m, k, batch);
            }
            if (open)
                CloseQuote(out);
        } else {
            for (std::size_t k = i; k < end; ++k)
                AppendChar(out, m, k, batch);
        }
        i = end;
    }
    return out;
}

// One word without quoting (a single item for the shell, or the program between quotes).
std::wstring Plain(const Marked& m)
{
    // Percent signs stay single here, as the result does not go into a batch line.
    std::wstring out;
    for (std::size_t i = 0; i < m.text.size(); ++i)
        AppendChar(out, m, i, false);
    return out;
}

// A blank counts as a break even at the start or end of the text. Blanks in names or inside quotes
// do not, so $C alone is one word even for my file.txt. Empty text counts as one word.
bool IsSingleWord(const Marked& m)
{
    bool inQuotes = false;
    for (std::size_t i = 0; i < m.text.size(); ++i) {
        if (IsQuote(m, i))
            inQuotes = !inQuotes;
        else if (!inQuotes && IsSeparator(m, i))
            return false;
    }
    return true;
}

// Cuts at the last dot: a.tar.gz gives a.tar, a name without a dot stays whole, and .profile gives
// an empty string.
std::wstring Stem(const std::wstring& name)
{
    const std::size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

std::wstring ShortOrLong(const MacroEntry& entry)
{
    return entry.shortName.empty() ? entry.longName : entry.shortName;
}

// A name that no quoting keeps in its place: a double quote ends the quotes, and a
// control character (a line end above all) would split a batch line.
bool IsQuotable(const std::wstring& name)
{
    for (wchar_t c : name)
        if (c == L'"' || c < 0x20)
            return false;
    return true;
}

// Two digits are a minimum width, so 7 gives 07 and 105 gives 105. The buffer holds any 32-bit int
// with its sign.
std::wstring Format02(int value)
{
    wchar_t buffer[16];
    std::swprintf(buffer, 16, L"%02d", value);
    return buffer;
}

// Walks the command once and collects the marked text, leaving flags in the plan on the way. It
// keeps references, so folder and plan must outlive it. The positions in m_splits and m_rawQuotes
// refer to the expanded text, not to the command.
class Expander {
public:
    Expander(const MacroFolder& folder, MacroPlan& plan) : m_folder(folder), m_plan(plan) {}

    void Run(const std::wstring& command)
    {
        const std::size_t n = command.size();
        std::size_t i = 0;
        while (i < n) {
            const wchar_t c = command[i];
            if (c == L';') {
                // Pairs are taken from the left and kept as two characters, so in a;;;b the third
                // semicolon is the one that splits. Quotes do not protect a semicolon from
                // splitting.
                if (i + 1 < n && command[i + 1] == L';') {
                    m_text.Add(L";;", Kind::Literal);
                    i += 2;
                } else {
                    // Recorded before the Add, so the position is that of the semicolon itself;
                    // PlanBatch resumes one past it.
                    m_splits.push_back(m_text.text.size());
                    m_text.Add(c, Kind::Literal);
                    m_plan.multiStatement = true;
                    ++i;
                }
                continue;
            }
            if (c == L'"') {
                // Only quotes written in the command are recorded. One from $Q affects quoting but
                // cannot delimit the program in PlanCommandMacro.
                m_rawQuotes.push_back(m_text.text.size());
                m_text.Add(c, Kind::RawQuote);
                ++i;
                continue;
            }
            if (c != L'$') {
                m_text.Add(c, Kind::Literal);
                ++i;
                continue;
            }
            // A $ at the very end has no macro letter and is dropped. $S or $Y without its third
            // character ends the expansion the same way.
            if (i + 1 >= n)
                break;
            const wchar_t macro = command[i + 1];
            if (macro == L'S' || macro == L'Y') {
                if (i + 2 >= n)
                    break;
                if (macro == L'S')
                    Size(command[i + 2]);
                else
                    Date(command[i + 2]);
                i += 3;
                continue;
            }
            Macro(macro);
            i += 2;
        }
    }

    // Set by AddName and read once Run is done. Expansion carries on after a refusal, so the text
    // is complete but must not be used.
    bool refused = false;
    Marked m_text;
    std::vector<std::size_t> m_splits;
    std::vector<std::size_t> m_rawQuotes;

private:
    void AddName(const std::wstring& name)
    {
        if (!IsQuotable(name))
            refused = true;
        m_text.Add(name, Kind::Outside);
    }

    // Returns null when the cursor lies outside the entries, an empty folder included; the name
    // macros then add nothing. The pointer refers into the folder's own vector.
    const MacroEntry* Cursor() const
    {
        if (m_folder.cursor < 0 || m_folder.cursor >= static_cast<std::int64_t>(m_folder.entries.size()))
            return nullptr;
        return &m_folder.entries[static_cast<std::size_t>(m_folder.cursor)];
    }

    void NameList(bool shortNames, bool stems)
    {
        bool anyMarked = false;
        for (const MacroEntry& entry : m_folder.entries) {
            if (!entry.marked)
                continue;
            // Set before the length test, so a marked entry that is passed over for its length
            // still prevents the fallback to the cursor entry.
            anyMarked = true;
            std::wstring name = shortNames ? ShortOrLong(entry) : entry.longName;
            if (stems)
                name = Stem(name);
            // The list stays below 256 characters, counting each name's quotes and blank.
            if (m_text.text.size() + name.size() + 3 >= 256)
                continue;
            // The length test looks at the whole text expanded so far: after 200 characters a name
            // of 52 is added and one of 53 is passed over, while a shorter one later may still be
            // added.
            AddName(name);
            m_text.Add(L' ', Kind::Literal);
        }
        // With nothing marked the cursor entry stands in, without the length test and without a
        // blank after it.
        if (!anyMarked) {
            if (const MacroEntry* cursor = Cursor()) {
                std::wstring name = shortNames ? ShortOrLong(*cursor) : cursor->longName;
                AddName(stems ? Stem(name) : name);
            }
        }
    }

    void Macro(wchar_t macro)
    {
        const MacroEntry* cursor = Cursor();
        switch (macro) {
        case L'P':
            AddName(m_folder.longPath);
            break;
        case L'p':
            AddName(m_folder.shortPath.empty() ? m_folder.longPath : m_folder.shortPath);
            break;
        case L'D':
            // Tests the first character alone, so C:\Temp gives C: and an empty path gives
            // nothing.
            if (!m_folder.longPath.empty() && IsQuotable(m_folder.longPath.substr(0, 1))) {
                m_text.Add(m_folder.longPath[0], Kind::Outside);
                m_text.Add(L':', Kind::Literal);
            }
            break;
        case L'C':
            if (cursor)
                AddName(cursor->longName);
            break;
        case L'c':
            if (cursor)
                AddName(ShortOrLong(*cursor));
            break;
        case L'X':
            if (cursor)
                AddName(Stem(cursor->longName));
            break;
        case L'x':
            if (cursor)
                AddName(Stem(ShortOrLong(*cursor)));
            break;
        case L'T': NameList(false, false); break;
        case L't': NameList(false, true); break;
        case L'U': NameList(true, false); break;
        case L'u': NameList(true, true); break;
        // Literal rather than RawQuote, which keeps it out of m_rawQuotes while IsQuote still
        // accepts it.
        case L'Q': m_text.Add(L'"', Kind::Literal); break;
        // Allows a comma in a command text without a leading field, where a written one would make
        // MacroCommandOf drop everything before it.
        case L'Z': m_text.Add(L',', Kind::Literal); break;
        case L'R': m_plan.prompt = true; break;
        // $G and $g write the same field, so the later one in the command wins.
        case L'G': m_plan.consoleMode = 2; break;
        case L'g': m_plan.consoleMode = 1; break;
        case L'k': m_plan.noPause = true; break;
        case L'M':
        case L'L':
            // ForEntry recognises the macro by its kind, since the letter alone could be ordinary
            // text. One $L or $l turns on long names for the whole plan, including any $M beside
            // it.
            m_text.Add(L'M', Kind::ListName);
            m_plan.list = true;
            m_plan.longNames = m_plan.longNames || macro == L'L';
            break;
        case L'm':
        case L'l':
            m_text.Add(L'm', Kind::ListStem);
            m_plan.list = true;
            m_plan.longNames = m_plan.longNames || macro == L'l';
            break;
        default:
            // An unknown macro yields its own character without special meaning: $$ gives a dollar
            // sign, and $; a semicolon that does not split.
            m_text.Add(macro, Kind::Literal);
            break;
        }
    }

    // Any other letter adds nothing, though Run has consumed all three characters.
    void Size(wchar_t which)
    {
        if (which == L'N')
            m_text.Add(std::to_wstring(m_folder.markedCount), Kind::Literal);
        else if (which == L'S')
            m_text.Add(std::to_wstring(m_folder.markedBytes), Kind::Literal);
    }

    // Numbers come from the folder's time, not from a clock read here. For the year 2024, $Yy
    // gives 24 and $YG gives H36.
    void Date(wchar_t which)
    {
        const MacroTime& t = m_folder.time;
        wchar_t year[16];
        switch (which) {
        case L'Y':
            std::swprintf(year, 16, L"%4d", t.year);
            m_text.Add(year, Kind::Literal);
            break;
        case L'y': m_text.Add(Format02(t.year - 2000), Kind::Literal); break;
        case L'G': m_text.Add(L"H" + Format02(t.year - 1988), Kind::Literal); break;
        case L'g': m_text.Add(Format02(t.year - 1988), Kind::Literal); break;
        case L'M': m_text.Add(Format02(t.month), Kind::Literal); break;
        case L'D': m_text.Add(Format02(t.day), Kind::Literal); break;
        case L'h': m_text.Add(Format02(t.hour), Kind::Literal); break;
        case L'm': m_text.Add(Format02(t.minute), Kind::Literal); break;
        case L's': m_text.Add(Format02(t.second), Kind::Literal); break;
        default: break;
        }
    }

    const MacroFolder& m_folder;
    MacroPlan& m_plan;
};

// Marked entries in folder order, or else the cursor entry, as in NameList. The pointers are valid
// as long as folder.entries is unchanged.
std::vector<const MacroEntry*> BatchEntries(const MacroFolder& folder)
{
    std::vector<const MacroEntry*> entries;
    for (const MacroEntry& entry : folder.entries)
        if (entry.marked)
            entries.push_back(&entry);
    if (entries.empty() && folder.cursor >= 0 && folder.cursor < static_cast<std::int64_t>(folder.entries.size()))
        entries.push_back(&folder.entries[static_cast<std::size_t>(folder.cursor)]);
    return entries;
}

// Looks at names only; a percent sign in the command's own text is left for the command processor
// to expand.
bool HasOutsidePercent(const Marked& m)
{
    for (std::size_t i = 0; i < m.text.size(); ++i)
        if (m.kinds[i] == Kind::Outside && m.text[i] == L'%')
            return true;
    return false;
}

bool HasListMacro(const Marked& statement)
{
    for (Kind kind : statement.kinds)
        if (kind == Kind::ListName || kind == Kind::ListStem)
            return true;
    return false;
}

// The statement for one entry: its list macros replaced by the entry's name.
Marked ForEntry(const Marked& statement, const std::wstring& name)
{
    // The inserted name is marked Outside, so Render quotes it like any other. For a.txt, copy $M
    // $m.bak becomes copy "a.txt" "a.bak".
    Marked line;
    for (std::size_t i = 0; i < statement.text.size(); ++i) {
        if (statement.kinds[i] == Kind::ListName)
            line.Add(name, Kind::Outside);
        else if (statement.kinds[i] == Kind::ListStem)
            line.Add(Stem(name), Kind::Outside);
        else
            line.Add(statement.text[i], statement.kinds[i]);
    }
    return line;
}

// Builds the batch lines from the finished expansion. The caller sets the way to Batch beforehand;
// a refusal here resets it to None.
void PlanBatch(const Expander& expander, MacroPlan& plan, const MacroFolder& folder)
{
    const Marked& text = expander.m_text;
    std::vector<Marked> statements;
    std::size_t from = 0;
    if (plan.multiStatement) {
        for (std::size_t split : expander.m_splits) {
            // Leaves out the semicolon itself: for a;b the split is 1, giving the slices 0..1 and
            // 2..3.
            statements.push_back(text.Slice(from, split));
            from = split + 1;
        }
    }
    statements.push_back(text.Slice(from, text.text.size()));

    const std::vector<const MacroEntry*> entries = BatchEntries(folder);
    // Without any entry the plan keeps its Batch way but has no lines, even for statements without
    // a list macro.
    if (entries.empty())
        return;
    // Statements form the outer loop: a $M;b $M on x and y runs a on x and y first, then b on
    // both.
    for (const Marked& statement : statements) {
        const bool list = HasListMacro(statement);
        const bool secondProcessor = LineStartsCommandProcessor(statement.text);
        for (const MacroEntry* entry : entries) {
            const std::wstring name = plan.longNames ? entry->longName : ShortOrLong(*entry);
            // One name that cannot be quoted cancels the whole batch; lines already built are
            // cleared so that no partial batch remains.
            if (!IsQuotable(name)) {
                plan.way = MacroWay::None;
                plan.batchLines.clear();
                return;
            }
            const Marked line = ForEntry(statement, name);
            if (secondProcessor && HasOutsidePercent(line)) {
                plan.way = MacroWay::None;
                // Tells this refusal apart from that of an unquotable name, which leaves the flag
                // alone.
                plan.percentRefused = true;
                plan.batchLines.clear();
                return;
            }
            plan.batchLines.push_back(Render(line, true));
            if (!plan.noPause)
                plan.batchLines.push_back(L"pause");
            // Without a list macro the line would be the same for each entry, so it is written
            // once.
            if (!list)
                break;
        }
    }
}

}  // namespace

// Decides by the name alone, without looking at the disk. A name without an extension counts as a
// batch program, because it does not show what will be started: build gives true, tool.exe false.
bool IsBatchProgramName(const std::wstring& program)
{
    std::wstring name = program;
    if (name.size() >= 2 && name.front() == L'"' && name.back() == L'"')
        name = name.substr(1, name.size() - 2);
    const std::size_t separator = name.find_last_of(L"\\/:");
    if (separator != std::wstring::npos)
        name.erase(0, separator + 1);
    // Windows ignores trailing dots and blanks in a file name. They must go before the search for
    // the extension, or run.bat. would seem to have the extension "." alone.
    while (!name.empty() && (name.back() == L' ' || name.back() == L'.'))
        name.pop_back();
    const std::size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos)
        return !name.empty();
    std::wstring extension = name.substr(dot);
    for (wchar_t& c : extension)
        c = static_cast<wchar_t>(std::towlower(c));
    return extension == L".bat" || extension == L".cmd";
}

bool IsCommandProcessorName(const std::wstring& word)
{
    std::wstring name;
    // The command processor drops carets as escapes and accepts quotes within a name, so c^md and
    // "cmd" are both recognised.
    for (wchar_t c : word)
        if (c != L'"' && c != L'^')
            name += static_cast<wchar_t>(std::towlower(c));
    while (!name.empty() && name.front() == L'@')
        name.erase(0, 1);
    // Compared before the folder part is removed; the variable normally holds the processor's full
    // path.
    if (name == L"%comspec%")
        return true;
    const std::size_t separator = name.find_last_of(L"\\/:");
    if (separator != std::wstring::npos)
        name.erase(0, separator + 1);
    while (!name.empty() && (name.back() == L' ' || name.back() == L'.'))
        name.pop_back();
    return name == L"cmd" || name == L"cmd.exe";
}

bool LineStartsCommandProcessor(const std::wstring& line)
{
    // Every word counts, not only those at a command's start: a word that only looks like one
    // makes the check refuse more, never less.
    std::size_t start = 0;
    while (start < line.size()) {
        // Besides blanks, the operators & | ( ) < > and others end a word, so echo a&cmd /c x is
        // found to contain cmd. Two delimiters in a row give an empty word, which is skipped.
        const std::size_t end = line.find_first_of(L" \t&|()<>,;='`", start);
        const std::size_t stop = end == std::wstring::npos ? line.size() : end;
        if (stop > start && IsCommandProcessorName(line.substr(start, stop - start)))
            return true;
        start = stop + 1;
    }
    return false;
}

// Doubles each percent sign whatever its origin, unlike AppendChar, which spares the command's
// own.
std::wstring DoubleBatchPercent(const std::wstring& text)
{
    std::wstring out;
    for (wchar_t c : text) {
        out += c;
        if (c == L'%')
            out += c;
    }
    return out;
}

// The result is a string literal that the caller must not free, or null for modes other than 1 and
// 2.
const wchar_t* MacroConsoleRunnerName(int consoleMode)
{
    switch (consoleMode) {
    case 1: return L"KONSIT.EXE";
    case 2: return L"Konsit64.exe";
    default: return nullptr;
    }
}

// Looks at just the first and last character, so "a b" "c d" also counts as quoted and is returned
// unchanged.
std::wstring QuoteIfBlank(const std::wstring& text)
{
    if (text.find(L' ') == std::wstring::npos || (text.size() >= 2 && text.front() == L'"' && text.back() == L'"'))
        return text;
    return L"\"" + text + L"\"";
}

namespace {

// Drops everything up to and including the first comma; later commas stay. Without a comma the
// whole text is the command, less its leading white space.
std::wstring MacroCommandOf(const std::wstring& commandText)
{
    std::size_t start = 0;
    while (start < commandText.size() && std::iswspace(commandText[start]))
        ++start;
    std::wstring command = commandText.substr(start);
    const std::size_t comma = command.find(L',');
    if (comma != std::wstring::npos)
        command.erase(0, comma + 1);
    return command;
}

}  // namespace

// Measures the same text that PlanCommandMacro cuts, before any macro is expanded, so the answer
// matches what is lost there.
bool IsMacroCommandCut(const std::wstring& commandText)
{
    return MacroCommandOf(commandText).size() > kMacroCommandLimit;
}

MacroPlan PlanCommandMacro(const std::wstring& commandText, const MacroFolder& folder)
{
    MacroPlan plan;
    std::wstring command = MacroCommandOf(commandText);
    if (command.size() > kMacroCommandLimit)
        command.resize(kMacroCommandLimit);
    plan.command = command;

    Expander expander(folder, plan);
    expander.Run(command);
    // The plan goes back without a way, program or lines being set; flags gathered during
    // expansion remain in it.
    if (expander.refused)
        return plan;
    const Marked& text = expander.m_text;

    if (expander.m_rawQuotes.size() >= 2) {
        // The program is what the command's first pair of quotes encloses, the parameters
        // what follows its closing quote.
        const std::size_t open = expander.m_rawQuotes[0];
        const std::size_t close = expander.m_rawQuotes[1];
        // Taken without its quotes, with quotedProgram noting that they were there. In
        // "$P\tool.exe" /x $C the program becomes the bare path, and the parameters become /x
        // followed by the quoted name.
        plan.program = Plain(text.Slice(open + 1, close));
        plan.quotedProgram = true;
        std::size_t rest = close + 1;
        while (rest < text.text.size() && IsSeparator(text, rest))
            ++rest;
        plan.parameters = Render(text.Slice(rest, text.text.size()), false);
    } else if (plan.consoleMode != 0) {
        // A console command without a pair of written quotes is kept as one line in program, and
        // parameters is not set.
        plan.program = Render(text, false);
    } else {
        if (text.text.empty())
            return plan;
        plan.way = MacroWay::Shell;
        // A single item goes out bare, blanks included, while several words need quotes to keep
        // their names together. List macros appear here as $M or $m again.
        plan.item = IsSingleWord(text) ? Plain(text) : Render(text, false);
        return plan;
    }

    // Comes before the percent test below because PlanBatch doubles or refuses percent signs line
    // by line, once the entries' names are in place.
    if (plan.list || plan.multiStatement) {
        plan.way = MacroWay::Batch;
        PlanBatch(expander, plan, folder);
        return plan;
    }
    // A console line, or the parameters of a batch program, reach the command processor's
    // command line, where a name's % would be expanded.
    // A command processor that the line starts reads it once more: what the batch way doubled
    // for the first it expands, and its own command line has no escape for %.
    const bool secondProcessor = IsCommandProcessorName(plan.program) ||
                                 (plan.consoleMode != 0 && LineStartsCommandProcessor(text.text));
    const bool processorLine = plan.consoleMode != 0 || IsBatchProgramName(plan.program) || secondProcessor;
    if (processorLine && HasOutsidePercent(text)) {
        // Doubling a percent sign works in a batch file but not on a command line, so the prompt
        // way has to refuse such a name.
        if (plan.prompt || secondProcessor) {
            plan.percentRefused = true;
            return plan;
        }
        plan.way = MacroWay::Batch;
        plan.percentBatch = true;
        plan.noPause = true;
        // Renders the whole text rather than program and parameters, as the command's own quotes
        // are still in it. A name 100%.txt appears as "100%%.txt".
        plan.batchLines.push_back(Render(text, true));
        return plan;
    }
    plan.way = plan.prompt ? MacroWay::Prompt : MacroWay::Direct;
    return plan;
}
