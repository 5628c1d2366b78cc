// The application object's side of the customisation: the settings the frame's
// customisation command reads from and hands back to CKeltoApp.
#pragma once
#include "ColorTableStore.h"
#include "CustomizeValues.h"
#include "KeltoApp.h"

#include <algorithm>
#include <vector>

// Adapts the application object to the interface the customisation code works with, so that code
// needs no knowledge of CKeltoApp. Calls go straight to the referenced application and nothing is
// cached here, so a read after a change shows the new state. Tool settings arrive as one struct
// and are unpacked into separate arguments. Colours are converted between std::vector and the MFC
// arrays that the colour table functions take.
class CKeltoAppCustomizeOwner : public ICustomizeApp {
public:
    explicit CKeltoAppCustomizeOwner(CKeltoApp& app) : m_app(app) {}
    CString GetToolProgram(int kind) override { return m_app.GetToolProgram(kind); }
    CString GetToolOptions(int kind) override { return m_app.GetToolOptions(kind); }
    void SetToolPrograms(const CustomizeToolValues& t) override
    {
        m_app.SetToolPrograms(t.textEditor, t.binaryEditor, t.textViewer, t.graphViewer, t.archiver);
    }
    void SetToolOptions(const CustomizeToolValues& t) override
    {
        // Four option strings against five programs above: the archiver has a program but no
        // options to pass on.
        m_app.SetToolOptions(t.textEditorOptions, t.binaryEditorOptions, t.textViewerOptions, t.graphViewerOptions);
    }
    void GetTreeWindowFont(LOGFONTW& font) override { m_app.GetTreeWindowFont(&font); }
    CString GetHomeFolder() override { return m_app.GetHomeFolder(); }
    void SetHomeFolder(LPCWSTR path) override { m_app.SetHomeFolder(path); }
    BOOL GetPlayEventSound() override { return m_app.m_playEventSound != 0; }
    void SetPlayEventSound(BOOL on) override { m_app.m_playEventSound = on; }
    int GetRefTreeType() override { return m_app.m_refTreeType; }
    void SetRefTreeType(int type) override { m_app.m_refTreeType = type; }
    int GetNavigateMode() override { return m_app.m_navigateMode; }
    void SetNavigateMode(int mode) override { m_app.m_navigateMode = mode; }
    void GetColors(std::vector<COLORREF>& colors, std::vector<CString>& names) override
    {
        CArray<COLORREF, COLORREF> entries;
        CStringArray entryNames;
        GetColorTableEntries(m_app.GetColorTable(), entries, entryNames);
        colors.assign(entries.GetData(), entries.GetData() + entries.GetSize());
        // The names are appended one by one below, so old content has to go first; assign has
        // already replaced the colours.
        names.clear();
        for (INT_PTR i = 0; i < entryNames.GetSize(); ++i)
            names.push_back(entryNames[i]);
    }
    BOOL UpdateColors(const std::vector<COLORREF>& colors) override
    {
        CArray<COLORREF, COLORREF> entries;
        // std::copy writes into existing elements and does not grow the array, so it is sized
        // first.
        entries.SetSize(static_cast<INT_PTR>(colors.size()));
        std::copy(colors.begin(), colors.end(), entries.GetData());
        return UpdateColorTable(m_app.GetColorTable(), entries);
    }

private:
    CKeltoApp& m_app;
};
