// The command line of a command: the command letter, the switches, the archive, the base
// folder and the file specs.
#include "LhaArchive.h"

#include "LhaCommandLineTokenizer.h"
#include "LhaText.h"
#include "LhaTime.h"

#include <cwctype>

namespace {

wchar_t Lower(wchar_t c)
{
    return static_cast<wchar_t>(std::towlower(c));
}

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// A switch of two letters (the -g and -j families) as one value to switch on.
constexpr unsigned SwitchPair(wchar_t family, wchar_t letter)
{
    // The family fills the high 16 bits and the second letter the low ones, so with the 16-bit
    // wchar_t of Windows no two pairs give the same value. As a constexpr it can also stand in a
    // case label.
    return (static_cast<unsigned>(family) << 16) | static_cast<unsigned>(letter);
}

// The method codes that -jm0 to -jm8 choose.
constexpr int kMethodOfDigit[9] = {0, 1, 5, 6, 7, 2, 3, 8, 9};

}  // namespace

// Returns FALSE for an empty line or a switch character that stands alone. The command letter is
// handled first, so a later switch can change what it set: e sets m_bNoPath, and -x1 clears it
// again.
BOOL CLhaArchive::ParseCommandLine(const std::wstring& line)
{
    std::vector<LhaCommandToken> tokens;
    TokenizeCommandLine(m_nCharMode, line, tokens);
    if (tokens.empty())
        return FALSE;
    std::size_t i = 0;
    // A quoted first token is never taken as a command. Like an unknown letter, it leaves i at 0,
    // so the loop below treats it as an ordinary token.
    if (!tokens[0].quoted && ParseCommandLetter(tokens[0].text) != 0)
        i = 1;
    else
        m_nCommand = 0;
    for (; i < tokens.size(); ++i) {
        // The file manager appends its exclusions to an add command as " -x " and the
        // masks: a lone -x after the archive name, followed by quoted masks, excludes them.
        const std::wstring& text = tokens[i].text;
        if (m_nCommand == 2 && m_nArgCount >= 1 && !tokens[i].quoted && text.size() == 2 && m_cSwitchChar &&
            text[0] == m_cSwitchChar && Lower(text[1]) == L'x' && i + 1 < tokens.size() && tokens[i + 1].quoted) {
            // In a arc.lzh -x "*.bak" "*.tmp" both masks are taken here, and the first unquoted
            // token ends the list. Without a quoted token behind it, -x goes on to ParseToken as
            // the normal switch.
            while (i + 1 < tokens.size() && tokens[i + 1].quoted) {
                if (!tokens[++i].text.empty())
                    m_aExcludeSpecs.push_back(tokens[i].text);
            }
            continue;
        }
        if (!ParseToken(text, tokens[i].quoted))
            return FALSE;
    }
    // These are the two modes that -d sets together with m_bWithDirs, so giving -a2 and -r2
    // separately has the same effect as -d, unless paths are dropped.
    if (tokens.size() > 1 && !m_bWithDirs && !m_bNoPath && m_nAttrMode == 2 && m_nRecurse == 2)
        m_bWithDirs = true;
    if (m_aFileSpecs.empty()) {
        m_bAllFiles = true;
    } else {
        for (std::wstring& spec : m_aFileSpecs)
            BackslashesToSlashes(spec);
    }
    return TRUE;
}

// Takes "a" or "-a" in either case and returns 0 for everything else. Related letters share one
// code and differ in the flags: a, c, f, m and u are 2, while e, p, t and x are 1. Code that tests
// m_nCommand must look at the flags as well.
int CLhaArchive::ParseCommandLetter(const std::wstring& token)
{
    m_nCommand = 0;
    wchar_t letter;
    if (token.size() == 1)
        letter = token[0];
    else if (token.size() == 2 && token[0] == L'-')
        letter = token[1];
    else
        return 0;
    switch (Lower(letter)) {
    case L'a':
        m_nCommand = 2;
        break;
    case L'c':
        m_nCommand = 2;
        m_bCreate = true;
        break;
    case L'd':
        m_nCommand = 4;
        break;
    case L'e':
        m_nCommand = 1;
        m_bNoPath = true;
        break;
    case L'f':
        m_nCommand = 2;
        m_bFreshen = m_bUpdate = true;
        break;
    case L'l':
        m_nCommand = 3;
        m_bVerbose = false;
        break;
    case L'm':
        m_nCommand = 2;
        m_bMove = true;
        break;
    case L'n':
        m_nCommand = 5;
        break;
    case L'p':
        m_nCommand = 1;
        m_bPrint = true;
        break;
    case L't':
        m_nCommand = 1;
        m_bTest = true;
        break;
    case L'u':
        m_nCommand = 2;
        m_bUpdate = true;
        break;
    case L'v':
        m_nCommand = 3;
        m_bVerbose = true;
        break;
    case L'x':
        m_nCommand = 1;
        m_bNoPath = false;
        break;
    default:
        break;
    }
    return m_nCommand;
}

BOOL CLhaArchive::ParseToken(const std::wstring& token, bool quoted)
{
    if (token.empty())
        return TRUE;
    // Two dashes mark a switch even when m_cSwitchChar has been turned off by --2 or --3. Without
    // this, --0 could not turn the dash back on.
    const bool doubleDash = token.size() >= 2 && token[0] == L'-' && token[1] == L'-';
    if (!quoted && ((m_cSwitchChar && token[0] == m_cSwitchChar) || doubleDash)) {
        if (token.size() == 1)
            return FALSE;
        ParseSwitches(token);
        return TRUE;
    }
    if (m_nArgCount == 0) {
        m_strArcName = token;
        // A name that exists is used as given. Otherwise .lzh is added when the part after the
        // last slash has no dot: v1.0\arc becomes v1.0\arc.lzh, since the dot in the folder does
        // not count, and arc.old stays as it is.
        if (GetFileAttributesW(token.c_str()) == INVALID_FILE_ATTRIBUTES) {
            const std::size_t slash = FindLastSlash(token);
            const std::wstring last = slash == std::wstring::npos ? token : token.substr(slash + 1);
            if (last.find(L'.') == std::wstring::npos)
                m_strArcName += L".lzh";
        }
    } else if (m_nArgCount == 1 && m_strBaseDir.empty() && EndsWithSeparator(token)) {
        m_strBaseDir = token;
    } else {
        m_aFileSpecs.push_back(token);
    }
    ++m_nArgCount;
    return TRUE;
}

// One token may hold several switches, and p moves through it as each takes its letter and its own
// value. In -r2x1, r takes 2 for m_nRecurse, then x takes 1 and clears m_bNoPath. Each case must
// consume its value, or the loop would read it as the next letter.
void CLhaArchive::ParseSwitches(const std::wstring& token)
{
    const std::size_t n = token.size();
    std::size_t p = 1;
    // The value digit of a switch when it lies in [low, high]; -1 (not consumed) otherwise.
    const auto digit = [&](int low, int high) {
        if (p < n && IsDigit(token[p]) && token[p] - L'0' >= low && token[p] - L'0' <= high)
            return static_cast<int>(token[p++] - L'0');
        return -1;
    };
    // A switch of levels 0 to high: its digit, or 1 when there is none or it is larger.
    const auto level = [&](int high) {
        const int d = digit(0, 9);
        return d >= 0 && d <= high ? d : 1;
    };
    const auto rest = [&] {
        std::wstring text = token.substr(p);
        p = n;
        return text;
    };
    while (p < n) {
        const wchar_t letter = Lower(token[p++]);
        int d;
        switch (letter) {
        case L'a':
            // A digit out of range is not consumed: -a5 sets mode 1, and the 5 then reaches the
            // default case as an unknown letter and is dropped.
            d = digit(0, 2);
            m_nAttrMode = d < 0 ? 1 : d;
            break;
        case L'c':
            if (digit(0, 1) == 0) {
                m_bNoTimeCheck = false;
            } else {
                m_bNoTimeCheck = true;
                m_bUpdate = false;
            }
            break;
        case L'd':
            if (digit(0, 1) == 0) {
                m_bWithDirs = false;
            } else {
                // Switches take effect from left to right, so -r0 -d ends with m_nRecurse at 2 and
                // -d -r0 ends with 0.
                m_bWithDirs = true;
                m_bNoPath = false;
                m_nAttrMode = 2;
                m_nRecurse = 2;
            }
            break;
        case L'h':
            m_nHeaderLevel = level(3);
            break;
        case L'i':
            m_nNameCase = level(4);
            break;
        case L'm':
            digit(0, 2);
            break;
        case L'n':
            m_bShowDialog = digit(0, 9) == 0;
            break;
        case L'o':
            d = digit(0, 9);
            // Presets for several settings at once, which later switches can still change: -o2 -h1
            // keeps method 5 but ends with level 1. Digits 4 to 9 change nothing.
            if (d < 0 || d == 1) {
                m_nHeaderLevel = 0;
                m_nMethod = 1;
                m_nNameCase = 0;
                m_bNoShortName = false;
            } else if (d == 0) {
                m_nHeaderLevel = 2;
                m_nMethod = 5;
                m_nNameCase = 4;
                m_bNoShortName = true;
            } else if (d == 2 || d == 3) {
                m_nHeaderLevel = 2;
                m_nMethod = d == 2 ? 5 : 6;
                m_nNameCase = 0;
                m_bNoShortName = false;
            }
            break;
        case L'p':
            m_nMatchMode = level(2);
            break;
        case L'r':
            m_nRecurse = level(2);
            break;
        case L's':
            digit(0, 9);
            break;
        case L't':
            // Without a digit the helper returns -1, which is not 0, so a bare -t turns the
            // setting on and only -t0 turns it off. Other switches compared with 0 work the same
            // way.
            m_bArcTime = digit(0, 9) != 0;
            break;
        case L'u':
            m_nTimeMode = level(3);
            break;
        case L'w':
            // Anything but a digit starts a folder name that takes the rest of the token. A name
            // that is not an existing folder changes nothing. With no name, -w0 gives mode 0, and
            // -w or -w1 gives mode 1.
            if (p < n && !IsDigit(token[p])) {
                const std::wstring folder = rest();
                const DWORD attributes = GetFileAttributesW(folder.c_str());
                if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
                    m_nWorkDirMode = 2;
                    m_strWorkDir = folder;
                }
            } else {
                m_nWorkDirMode = digit(0, 9) == 0 ? 0 : 1;
            }
            break;
        case L'x':
            m_bNoPath = digit(0, 9) == 0;
            break;
        case L'y':
            m_bOverwriteAll = m_bYesAll = digit(0, 9) != 0;
            break;
        case L'g':
        case L'j': {
            // The letter after g or j names the switch; a lone g or j leaves it a switch of
            // its own (the default below gives it back).
            const wchar_t sub = p < n ? Lower(token[p]) : L'\0';
            // Moves p even when no second letter follows, which leaves it at n + 1. The default
            // case steps back, so p is n again after a lone g, and in -gz the z is read next as a
            // switch of its own.
            ++p;
            switch (SwitchPair(letter, sub)) {
            case SwitchPair(L'g', L'a'):
                d = digit(0, 9);
                if (d < 0)
                    d = 1;
                if (d <= 2)
                    m_nReadOnlyMode = d;
                break;
            case SwitchPair(L'g', L'b'): {
                // The rest of the token goes straight to the file specs and does not raise
                // m_nArgCount, so the next plain argument can still be the archive name.
                const std::wstring name = rest();
                if (!name.empty())
                    m_aFileSpecs.push_back(name);
                break;
            }
            case SwitchPair(L'g', L'l'): {
                const std::wstring path = rest();
                if (!path.empty())
                    m_strLogName = path;
                break;
            }
            case SwitchPair(L'g', L'm'):
                m_bNoMsgBox = digit(0, 9) != 0;
                break;
            case SwitchPair(L'j', L'f'):
                d = digit(0, 9);
                m_nAbsPathMode = d < 0 ? 1 : (d <= 1 ? d : 2);
                break;
            case SwitchPair(L'j', L'h'):
                m_cOsId = digit(0, 9) == 0 ? 'M' : 'W';
                break;
            case SwitchPair(L'j', L'i'):
                m_bNoShortName = digit(0, 9) == 0;
                break;
            case SwitchPair(L'j', L'm'):
                // The digit is an index into kMethodOfDigit, not a method code: -jm2 gives 5, and
                // -jm without a digit reads entry 5 and gives 2. A 9 lies past the table and is
                // ignored.
                d = digit(0, 9);
                if (d < 0)
                    d = 5;
                if (d <= 8)
                    m_nMethod = kMethodOfDigit[d];
                break;
            case SwitchPair(L'j', L'o'): {
                bool before = false;
                if (p < n && Lower(token[p]) == L'b') {
                    before = true;
                    ++p;
                }
                ParseDate(token, p, before);
                break;
            }
            case SwitchPair(L'j', L'y'):
                // Takes a run of letters, each with an optional digit, of which only c and d have
                // an effect. In -jyc0d, c0 sets m_bConfirmMkdir and the bare d clears
                // m_bConfirmDelete. A letter outside the set ends the run and is read as the next
                // switch.
                while (p < n) {
                    const wchar_t c = Lower(token[p]);
                    if (c != L'b' && c != L'c' && c != L'd' && c != L'k' && c != L'n' && c != L'o')
                        break;
                    ++p;
                    d = digit(0, 9);
                    if (c == L'c')
                        m_bConfirmMkdir = d == 0;
                    else if (c == L'd')
                        m_bConfirmDelete = d == 0;
                }
                break;
            case SwitchPair(L'g', L'w'):
            case SwitchPair(L'j', L'w'):
                // The j or e belongs to this switch and is taken here, or the outer loop would
                // read it as the start of another one.
                if (p < n && (token[p] == L'j' || token[p] == L'e'))
                    ++p;
                digit(0, 9);
                break;
            // Switches taken and ignored, with a digit and without one.
            case SwitchPair(L'g', L'd'): case SwitchPair(L'g', L'e'): case SwitchPair(L'g', L'f'):
            case SwitchPair(L'g', L'j'): case SwitchPair(L'g', L'n'): case SwitchPair(L'g', L'o'):
            case SwitchPair(L'g', L'p'): case SwitchPair(L'g', L'q'): case SwitchPair(L'g', L't'):
            case SwitchPair(L'g', L'u'): case SwitchPair(L'j', L'n'): case SwitchPair(L'j', L'p'):
            case SwitchPair(L'j', L'r'):
                digit(0, 9);
                break;
            case SwitchPair(L'g', L'r'): case SwitchPair(L'g', L's'): case SwitchPair(L'g', L'x'):
            case SwitchPair(L'g', L'y'): case SwitchPair(L'j', L's'): case SwitchPair(L'j', L't'):
                break;
            default:
                --p;
                break;
            }
            break;
        }
        case L'-':
            if (p < n) {
                const wchar_t c = token[p++];
                if (c == L'0')
                    m_cSwitchChar = L'-';
                else if (c == L'2' || c == L'3')
                    m_cSwitchChar = L'\0';
            }
            break;
        default:
            digit(0, 9);
            break;
        }
    }
}

// The date of -jo and -job: [l] then year, month, day, hour, minute and second, two digits
// each (the year four after l). A date that names no real local time leaves the switch
// without effect.
bool CLhaArchive::ParseDate(const std::wstring& token, std::size_t& pos, bool before)
{
    bool longYear = false;
    if (pos < token.size() && Lower(token[pos]) == L'l') {
        longYear = true;
        ++pos;
    }
    std::wstring digits;
    while (pos < token.size() && IsDigit(token[pos]))
        digits += token[pos++];
    // The digits are consumed even when the date is refused, so the caller does not read them as
    // switches. A full date has 12 digits, or 14 with the long year.
    if (digits.empty() || digits.size() > 15)
        return false;
    std::size_t at = 0;
    // Takes up to width digits, or the fallback once none are left, so a short date is filled up:
    // 990214 gives 14 February 1999 at 0:00:00. With at most four digits a field, stoi cannot
    // overflow.
    const auto field = [&](std::size_t width, int fallback) {
        if (at >= digits.size())
            return fallback;
        const std::wstring part = digits.substr(at, width);
        at += part.size();
        return std::stoi(part);
    };
    const std::size_t yearWidth = longYear ? 4 : 2;
    int year = field(yearWidth, 0);
    const bool hasMonth = digits.size() > yearWidth;
    const int month = field(2, 1);
    const int day = field(2, 1);
    const int hour = field(2, 0);
    const int minute = field(2, 0);
    const int second = field(2, 0);
    if (!longYear) {
        // A two-digit year needs at least a month digit after it, so -jo99 has no effect, while
        // -jol2024 means 1 January 2024. The two digits cover 1980 to 2079: 79 becomes 2079 and 80
        // becomes 1980.
        if (!hasMonth)
            return false;
        year += year < 80 ? 2000 : 1900;
    }
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return false;
    // The range test above lets 31 February through, since it checks each field alone. The
    // conversion has the last word, and its -1 leaves both limits as they were.
    const int64_t value = LocalFieldsToUnixTime(year, month, day, hour, minute, second, true);
    if (value == -1)
        return false;
    (before ? m_tBefore : m_tAfter) = value;
    return true;
}
