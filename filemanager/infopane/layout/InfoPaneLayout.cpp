/*
 * Turns the pane's width, character cell and switches into positions for drawing, and supplies the
 * label and key tables and the number texts that go there. ComputeLayout first derives the column
 * counts, the rows and the heights of the frame lines, then reads them for the frame, the labels,
 * the fields and the values, so that order has to stay. CellLength measures texts in the cells the
 * layout counts in, and SizeDigitClass gives the extra columns that wide panes get. No state is
 * kept between calls.
 */
#include "InfoPaneLayout.h"

#include <algorithm>
#include <cstdio>

namespace infopane {

namespace {

// Texts are matched to Layout::titles and Layout::labels by index, so both tables keep one order.
// Labels 0 to 8 take 5 cells in either style, which lets both share the same columns.
const LabelTable kEnglish{
    {L"Volume Info", L"Path", L"File Info", L"File Attr"},
    {L"Free:", L"Curr:", L"Mark:", L"File:", L"Date:", L"Size:", L"Time:", L"Mask:", L"Attr:", L"Fs"},
};
const LabelTable kJapanese{
    {L"ﾎﾞﾘｭｰﾑ情報", L"ﾊﾟｽ", L"ﾌｧｲﾙ情報", L"ﾌｧｲﾙ属性"},
    {L"空き:", L"ｶﾚﾝﾄ:", L"ﾀｸﾞ :", L"ﾌｧｲﾙ:", L"日付:", L"ｻｲｽﾞ:", L"時間:", L"ﾏｽｸ :", L"属性:", L"個"},
};

// Whole cells from a column up to a pixel limit (none when the column lies beyond it).
int CellsBefore(int column, int cw, int limit)
{
    int room = limit - column * cw;
    return room > 0 ? room / cw : 0;
}

}  // namespace

const GuideKey kGuideKeyTable[kGuideKeys] = {
    {L"E", L":Edit", L":編集", 0, 0, 33145},     {L"R", L":Run", L":実行", 8, 8, 33180},
    {L"T", L":Tree", L":ツリー", 15, 16, 33169}, {L"L", L":Log disk", L":装置", 23, 26, 32788},
    {L"C", L":Copy", L":複写", 35, 34, 33135},   {L"M", L":Move", L":移動", 43, 42, 33134},
    {L"D", L":Del", L":削除", 51, 50, 32784},    {L"N", L":Name", L":名前", 58, 58, 33136},
    {L"A", L":Attr", L":属性", 66, 66, 33138},   {L"Q", L":Quit", L":終了", 74, 74, 33188},
};

const LabelTable& Labels(bool english)
{
    return english ? kEnglish : kJapanese;
}

int CellLength(const wchar_t* text)
{
    int cells = 0;
    for (; text && *text; ++text) {
        wchar_t c = *text;
        cells += (c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F)) ? 1 : 2;
    }
    return cells;
}

Layout ComputeLayout(const LayoutInput& in)
{
    Layout l;
    const int cw = std::max(in.cw, 1);
    const int ch = in.ch;
    const int width = in.clientWidth;
    // N leaves one more pixel free than W, so they differ at some widths: with an edge of 6 and
    // 8-pixel cells, a width of 646 gives W = 80 and N = 79, while 647 gives 80 for both.
    l.W = (width - in.edge) / cw;
    l.N = (width - in.edge - 1) / cw;
    l.Wt = width / cw;
    l.wide = l.W >= 82;
    l.E = l.wide ? in.sizeDigitClass : 0;
    const int g = in.guide ? 1 : 0;
    l.G = g * ch;
    l.rows[0] = 0;
    for (int i = 1; i <= 5; ++i)
        l.rows[static_cast<size_t>(i)] = g + i - 1;
    const int r1 = l.rows[1], r2 = l.rows[2], r3 = l.rows[3], r4 = l.rows[4], r5 = l.rows[5];
    // y1 and y2 cross the title rows r1 and r3 at mid-height, and y3 closes the box below r5: 24,
    // 56 and 104 with the guide on and ch = 16.
    l.y1 = ch / 2 + l.G;
    l.y2 = l.y1 + 2 * ch;
    l.y3 = l.y1 + 5 * ch;
    l.xr = width - in.edge - 1;
    l.boxHeight = ch / 2 + l.G + 5 * ch + in.boxGap;
    l.C = std::max(l.W - 60, 36);
    l.V = std::max(l.W - 36, 59);

    const int E = l.E, N = l.N, W = l.W, xr = l.xr;
    const bool da = in.dispAttributes;
    const int x0 = cw / 2;
    auto x = [&](int column) { return x0 + column * cw; };
    auto horizontal = [&](int y, int from, int to) { l.frame.push_back({from, y, to, y}); };
    auto vertical = [&](int at, int top, int bottom) { l.frame.push_back({at, top, at, bottom}); };

    // The top line, with gaps for the titles, the clock and the version text.
    horizontal(l.y1, x0, x(2));
    horizontal(l.y1, x(in.english ? 16 : 15), x(E + 22));
    horizontal(l.y1, x(E + 22 + in.pathTitleCells + 3), x(l.C));
    // The clock's gap holds 12 cells for the date, 8 or 5 for the time and a blank, so the line
    // resumes at C + 21 or C + 18.
    if (x(l.V - 1) < xr)
        horizontal(l.y1, x(l.C + (in.clockSeconds ? 21 : 18)), std::min(x(l.V), xr));
    if (x(l.V + in.versionCells + 3) < xr)
        horizontal(l.y1, x(l.V + in.versionCells + 3), xr);
    // The middle line, with gaps for the file and attribute titles.
    horizontal(l.y2, x(E + 20), x(E + 28));
    const int fileTitleEnd = E + (in.english ? 40 : 39);
    if (da) {
        horizontal(l.y2, x(fileTitleEnd), std::min(x(N > 80 ? N - 15 : 65), xr));
        int attrTitleEnd = in.english ? (N < 81 ? 77 : N - 3) : (N < 81 ? 76 : N - 4);
        if (x(attrTitleEnd) < xr)
            horizontal(l.y2, x(attrTitleEnd), xr);
    } else {
        horizontal(l.y2, x(fileTitleEnd), xr);
    }
    horizontal(l.y3, x0, xr);
    vertical(x0, l.y1, l.y3);
    vertical(x(E + 20), l.y1, l.y2);
    vertical(x(E + 27), l.y2, l.y3);
    if (da) {
        int divider = x(N < 81 ? E + 64 : N - 16);
        if (divider < xr)
            vertical(divider, l.y2, l.y3);
    }
    // One pixel past y3, because a line drawn with LineTo leaves out its end point.
    vertical(xr, l.y1, l.y3 + 1);

    // Titles and labels.
    l.titles[0] = {4, r1};
    l.titles[1] = {E + 24, r1};
    l.titles[2] = {E + 30, r3};
    if (da) {
        int column = N > 80 ? N - 13 : 67;
        int cells = CellsBefore(column, cw, xr) & ~1;
        l.titles[3] = {column, r3, cells};
    } else {
        l.titles[3] = {0, r3, 0};
    }
    l.labels[0] = {1, r3};
    l.labels[1] = {1, r4};
    l.labels[2] = {1, r5};
    l.labels[3] = {E + 28, r4};
    l.labels[4] = {E + 28, r5};
    if (da) {
        int sizeColumn = N > 80 ? N - 34 : 46;
        l.labels[5] = {sizeColumn, r4};
        l.labels[6] = {sizeColumn, r5};
        int attrColumn = std::max(N - 15, 65);
        l.labels[7] = {attrColumn, r4, CellsBefore(attrColumn, cw, xr)};
        l.labels[8] = {attrColumn, r5, CellsBefore(attrColumn, cw, xr) & ~1};
    } else {
        l.labels[5] = {63, r5};
        l.labels[6] = {47, r5};
        l.labels[7] = {0, r4, 0};
        // The label takes 5 cells from column 82, so it needs 87 columns.
        l.labels[8] = N > 86 ? TextSpot{82, r5} : TextSpot{82, r5, 0};
    }
    l.labels[9] = {E + 25, r4};
    l.countUnit2 = {E + 25, r5};
    int versionColumn = std::max(W - 34, 61);
    l.version = {versionColumn, r1, CellsBefore(versionColumn, cw, xr)};

    // Fields.
    auto field = [&](int left, int row, int right) { return PixelRect{left, row * ch, right, (row + 1) * ch}; };
    l.volumeField = field(2 * cw, r2, (E + 20) * cw);
    l.pathField = field((E + 22) * cw, r2, (l.Wt - 2) * cw);
    // Taking E off the length offsets the later start, so the right end doesn't move: 120 columns
    // with attributes end at 86 for E = 0 (34 + 52) and for E = 2 (36 + 50), where the size label
    // starts.
    int nameCells = (N < 81 ? 12 : N - 68) + (da ? 0 : 34) - E;
    l.nameField = field((E + 34) * cw, r4, (E + 34 + nameCells) * cw);
    l.maskField = field((N < 81 ? 70 : N - 10) * cw, r4, width - in.edge - 1);

    // Values.
    l.freeBytes = {6, E + 18, r3};
    l.totalBytes = {6, E + 18, r4};
    l.markedBytes = {6, E + 18, r5};
    l.entryCount = {E + 20, r4};
    l.markedCount = {E + 20, r5};
    l.date = {E + 34, r5, 10};
    if (da) {
        int sizeColumn = N < 81 ? 51 : N - 29;
        l.size = {sizeColumn, r4};
        l.time = {sizeColumn + 1, r5};
    } else {
        l.time = {53, r5};
        l.size = {68, r5};
    }
    l.attributeColumn = da ? (W > 80 ? W - 10 : 70) : 88;
    l.attributeCells = CellsBefore(l.attributeColumn, cw, width - in.edge);
    l.clockDateCells = {l.C, l.C + 11, r1};
    l.clockDate = {l.C + 1, r1, 10};
    l.clockTime = {l.C + 12, r1, CellsBefore(l.C + 12, cw, width - in.edge)};
    return l;
}

int SizeDigitClass(const std::vector<unsigned long long>& fixedDriveTotals)
{
    // Ten digits with commas take 13 cells, the length of the byte-count runs when E is 0; 11
    // digits need one cell more, 12 digits two.
    for (unsigned long long total : fixedDriveTotals)
        if (total > 9'999'999'999ULL)
            return total > 99'999'999'999ULL ? 2 : 1;
    return 0;
}

std::wstring EntryCountText(long long count)
{
    // Counts from 0 to 99,999 and the question marks all give 5 characters, filling the cells
    // between the count's column and its unit.
    wchar_t text[16];
    if (count <= 9999)
        std::swprintf(text, 16, L"%4lld ", count);
    else if (count <= 99999)
        std::swprintf(text, 16, L"%5lld", count);
    else
        return L"???? ";
    return text;
}

bool FullNumber(bool wide, unsigned long long value)
{
    return wide && value < 99'999'999'999ULL;
}

std::wstring PaneSizeText(const std::wstring& column)
{
    std::wstring text = column;
    for (int i = 0; i < 2 && !text.empty() && text[0] == L' '; ++i)
        text.erase(0, 1);
    // A 14-cell column holding 1,234,567 loses two of its five leading blanks and gets one at the
    // end, 13 cells in all.
    if (text.size() == 12)
        text += L' ';
    return text;
}

}  // namespace infopane
