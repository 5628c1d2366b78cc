// The option dialogs of the compress dialog, one per archive kind: each shows the archive
// options its kind's command line reads; OK copies the controls back, Cancel changes nothing.
#pragma once
#include "Framework.h"
#include "../document/ArchiveOptions.h"

#include <initializer_list>
#include <utility>
#include <vector>

// LHA: method button position ↔ ArchType.
int LhaArchTypeOfPosition(int position);
// The button of a stored ArchType; 0 when no button holds it.
int LhaPositionOfArchType(int archType);
// ZIP: the method values the zip library of this version offers, in list order.
std::vector<int> ZipMethodsOfVersion(int version);
// 7-Zip: the level slider's positions 0 to 5 stand for these levels.
int SevenZipLevelOfPosition(int position);
// The position of a stored level; 0 when the level is not one of them.
int SevenZipPositionOfLevel(int level);
// TAR: the level range's top and the starting position of a compression (1 to 4).
struct TarLevelRange {
    int maximum;
    int start;
};
TarLevelRange TarLevelRangeOf(int compression);

// An option dialog whose controls carry tips (width 300, margins 2).
class CArchiveTipDialog : public CDialog {
public:
    CArchiveTipDialog(UINT resource, CWnd* parent) : CDialog(resource, parent) {}

protected:
    BOOL PreTranslateMessage(MSG* msg) override;
    void CreateTips(std::initializer_list<std::pair<int, LPCWSTR>> tools);
    CToolTipCtrl m_tip;
};

// "LHA ファイルの作成".
class CDlgAddFile : public CDialog {
public:
    CDlgAddFile(tagArchiveOptions& options, int& moveMode, CWnd* parent = nullptr);

    int m_method = 0;  // button position
    int m_headerLevel = 0;
    int m_except = 0;
    CString m_extensions;
    int m_includePath = 0;
    int m_folderMember = 0;
    int m_timeStamp = 0;
    int m_move = 0;
    int m_deleteEmpty = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnExceptClicked();
    DECLARE_MESSAGE_MAP()

private:
    tagArchiveOptions& m_options;
    int& m_moveMode;
};

// "ZIP ファイルの作成"; m_version is the zip library's version (0: none).
class CDlgAddZip : public CArchiveTipDialog {
public:
    CDlgAddZip(tagArchiveOptions& options, int& moveMode, int version, CWnd* parent = nullptr);

    int m_version;
    int m_includePath = 0;
    int m_addFolder = 0;
    int m_timeStamp = 0;
    int m_move = 0;
    int m_password = 0;
    int m_crypto = 0;
    int m_zip64 = 0;
    int m_extraSD = 0;
    int m_extraNTFS = 0;
    int m_extraUnTime = 0;
    int m_unicode = 0;
    CString m_exclusions;
    int m_method = 0;  // method value
    int m_level = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnPasswordClicked();
    void OnMethodChanged();
    DECLARE_MESSAGE_MAP()

private:
    void UpdateLevelSlider();
    tagArchiveOptions& m_options;
    int& m_moveMode;
    std::vector<int> m_methods;
};

// "Cabinet ファイルの作成".
class CDlgAddCab : public CDialog {
public:
    CDlgAddCab(tagArchiveOptions& options, CWnd* parent = nullptr);

    int m_compType = 0;
    int m_level = 0;
    int m_multiVolume = 0;
    int m_volumeSize = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnTypeClicked();
    void OnMultiClicked();
    DECLARE_MESSAGE_MAP()

private:
    tagArchiveOptions& m_options;
};

// "BGA ファイルの作成", for both BGA kinds.
class CDlgAddGba : public CDialog {
public:
    CDlgAddGba(tagArchiveOptions& options, int& moveMode, CWnd* parent = nullptr);

    int m_move = 0;
    int m_speed = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    tagArchiveOptions& m_options;
    int& m_moveMode;
};

// "7-ZIP ファイルの作成".
class CDlgAdd7zip : public CArchiveTipDialog {
public:
    CDlgAdd7zip(tagArchiveOptions& options, CWnd* parent = nullptr);
    ~CDlgAdd7zip() override;

    int m_format = 0;  // 0 7z, 1 ZIP; -1 stored: 7z with the format fixed
    int m_solid = 0;
    int m_filter = 0;
    int m_headerCompress = 0;
    int m_headerEncrypt = 0;
    int m_timeStamp = 0;
    int m_method = 0;
    int m_levelPosition = 0;
    CString m_password;
    int m_crypto = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnFormatClicked();
    DECLARE_MESSAGE_MAP()

private:
    void ShowFormat(int format, bool refill);
    tagArchiveOptions& m_options;
    int m_formatFixed = 0;
    int m_shownFormat = -1;
    int m_startMethod[2] = {};
};

// "tar ファイルの作成".
class CDlgAddTar : public CDialog {
public:
    CDlgAddTar(tagArchiveOptions& options, CWnd* parent = nullptr);

    int m_gnuHeader = 0;
    int m_compression = 0;
    int m_level = 0;
    int m_timeStamp = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCompressionClicked();
    DECLARE_MESSAGE_MAP()

private:
    void ShowCompression(int compression, int position);
    tagArchiveOptions& m_options;
};

// Runs the option dialog of a compress-dialog kind (0 to 6) on the options; TRUE after OK.
// The 7-Zip and TAR dialogs clear the move mode on OK, the others carry it.
BOOL RunArchiveOptionDialog(CWnd* parent, int kind, tagArchiveOptions& options, int& moveMode);
