// The availability rules of the file list's commands against the states that tell them apart.
#include "ListCommandRules.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace {

// A plain real folder with entries, the cursor on a file and nothing marked: where nearly
// every command is available. Each case changes it.
ListConditions RulesBase()
{
    // States not set here keep the defaults of ListConditions, and the cases count on them being
    // off: the first case expects 33203 to be refused, which is listed as allowed only where
    // something is marked.
    ListConditions c;
    c.entries = true;
    c.ntfs = true;
    c.allShown = true;
    c.dateColumn = true;
    return c;
}

// Asks the rule of one command about the given states. An id without a rule gives false and also
// records a failure that names it, so a mistyped id in an off list cannot pass unnoticed.
bool RuleAllows(unsigned id, const ListConditions& c)
{
    const ListCommandRule* rule = FindListCommandRule(id);
    EXPECT_NE(rule, nullptr) << id;
    // EXPECT_NE notes the failure and carries on, so the pointer still has to be tested before the
    // call.
    return rule && rule->enabled(c);
}

// The lists are samples: an id in neither list is not checked for that state. Reading one id down
// the cases shows what its rule depends on. 33135, for example, is allowed on a file, refused on
// ".." and allowed again on ".." once a file is marked.
TEST(ListCommandRules, EachRuleAgainstTheStatesThatTellItApart)
{
    using Change = std::function<void(ListConditions&)>;
    struct Case {
        const char* what;
        Change change;
        // An initializer_list does not own its ids. The arrays behind these lists live as long as
        // cases because they are written directly in its initialiser; a list filled from a
        // temporary elsewhere would be left dangling.
        std::initializer_list<unsigned> on, off;
    } cases[] = {
        {"a file under the cursor", [](ListConditions&) {},
         {33135, 33134, 32784, 57634, 33136, 33138, 32797, 32790, 33169, 33172, 33153, 33185, 33202, 33205, 33436, 33232},
         {33203, 57637, 57638, 32801}},
        {"\"..\" under the cursor, nothing marked", [](ListConditions& c) { c.onParent = true; },
         {32797, 32790, 33206},
         {33135, 33134, 32784, 33036, 57635, 57634, 33136, 33179, 33205}},
        {"\"..\" under the cursor with a mark",
         [](ListConditions& c) {
             // The mark outweighs the cursor for 33135, 32784, 57635 and 33136, all refused in the
             // case before. 33205 stays refused, so a mark does not replace the entry under the
             // cursor for it.
             c.onParent = true;
             c.marked = c.markedFile = true;
         },
         {33135, 32784, 57635, 33136, 33203}, {33205}},
        {"a copy of this process running", [](ListConditions& c) { c.copyRunning = true; }, {32784, 57634, 33136},
         {33135, 33134}},
        {"the web viewer", [](ListConditions& c) { c.web = true; }, {32790},
         {33135, 32784, 57634, 33137, 32788, 32797, 33172, 33149, 33160, 33153}},
        {"a virtual folder", [](ListConditions& c) { c.virtualFolder = true; }, {32784, 57634, 33036, 32797, 33137},
         {33135, 33134, 33136, 33143, 33172, 33169, 32790, 33153, 33436, 33187, 57638}},
        {"the document busy", [](ListConditions& c) { c.busy = true; }, {33137, 32788, 33160},
         {33135, 32784, 32797, 32790, 33172, 32789, 33171, 57637}},
        {"an empty folder", [](ListConditions& c) { c.entries = false; }, {33137, 33172, 32790, 33202},
         {32797, 32798, 32799, 33143, 32784, 33185}},
        {"at a drive root", [](ListConditions& c) { c.root = true; }, {33172, 32797}, {32790, 33187}},
        {"a folder under the cursor, no file marked", [](ListConditions& c) { c.onFolder = true; }, {33135, 33206},
         {33153, 33436, 33185, 33202, 33232}},
        {"a folder under the cursor, a file marked",
         [](ListConditions& c) {
             // Compared with the case before, only the marked file is new. It makes 33153, 33436
             // and 33232 available, while 33202 goes on following the cursor and stays refused.
             c.onFolder = true;
             c.marked = c.markedFile = true;
         },
         {33153, 33436, 33232}, {33202}},
        {"a folder among the marks",
         [](ListConditions& c) {
             // The next case has the same marks without markedFolder and allows 33153, 33436 and
             // 33232, so one folder among the marks is enough to refuse them.
             c.marked = c.markedFile = c.markedFolder = true;
         },
         {33135, 33203}, {33153, 33436, 33232, 33449}},
        {"marked files only", [](ListConditions& c) { c.marked = c.markedFile = true; }, {33153, 33436, 33232, 33203},
         {}},
        {"another volume than NTFS", [](ListConditions& c) { c.ntfs = false; }, {33153}, {33436}},
        {"a shell item under the cursor", [](ListConditions& c) { c.onShellItem = true; }, {33135},
         {33185, 33202, 33206}},
        {"some entries hidden by the mask", [](ListConditions& c) { c.allShown = false; }, {33172}, {33187}},
        {"a mode without a date column", [](ListConditions& c) { c.dateColumn = false; }, {33160, 33168},
         {33149, 33150, 33151, 33159}},
        {"a shell menu open", [](ListConditions& c) { c.shellMenu = true; }, {32801, 33000}, {}},
        {"files on the clipboard", [](ListConditions& c) { c.clipboardFiles = true; }, {57637, 57638}, {}},
        {"a picture on the clipboard", [](ListConditions& c) { c.clipboardPicture = true; }, {57637}, {57638}},
    };
    for (const Case& k : cases) {
        // A new base for every case keeps one change from leaking into the next.
        ListConditions c = RulesBase();
        k.change(c);
        for (unsigned id : k.on)
            EXPECT_TRUE(RuleAllows(id, c)) << k.what << ": " << id;
        for (unsigned id : k.off)
            EXPECT_FALSE(RuleAllows(id, c)) << k.what << ": " << id;
    }
}

// The first two loops use the found rule without a null test, so only ids that have a rule belong
// there. Ids without one go into the third loop, where null is the expected answer.
TEST(ListCommandRules, KeyTextsChecksAndCommandsWithoutARule)
{
    for (unsigned id : {33183u, 33140u, 33169u, 33172u, 33144u, 33232u, 33449u, 32801u})
        EXPECT_FALSE(FindListCommandRule(id)->keyText) << id;
    for (unsigned id : {33135u, 57634u, 32798u, 32790u, 33160u, 33149u})
        EXPECT_TRUE(FindListCommandRule(id)->keyText) << id;
    for (unsigned id : {33112u, 57601u, 32779u, 33001u})
        EXPECT_EQ(FindListCommandRule(id), nullptr) << id;

    // The item ids run in step with the date kind: 33149 goes with 0 and 33151 with 2, so 33150
    // must not be checked for kind 2.
    EXPECT_TRUE(IsDateKindChecked(33149, 0));
    EXPECT_TRUE(IsDateKindChecked(33151, 2));
    EXPECT_FALSE(IsDateKindChecked(33150, 2));
    // Mode 3 belongs to 33162, which fits item id = 33159 + mode: 33165 is then mode 6 and 33168
    // mode 9.
    EXPECT_TRUE(IsDisplayModeChecked(33162, 3));
    EXPECT_FALSE(IsDisplayModeChecked(33162, 9));
    // The automatic mode checks its own item, and the ids of 6 to 8 count as the same choice.
    EXPECT_TRUE(IsDisplayModeChecked(33168, 9));
    EXPECT_TRUE(IsDisplayModeChecked(33165, 9));
    EXPECT_FALSE(IsDisplayModeChecked(33168, 5));
}

}  // namespace
