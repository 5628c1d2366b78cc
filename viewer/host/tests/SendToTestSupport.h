// What the tests of the Send-To menu and of its callers share: the prefix's Send-To
// folder, stand-in drive answers and a drop target that records what it was given.
#pragma once
#include "Framework.h"

#include <gtest/gtest.h>

#include <shellapi.h>
#include <shlobj.h>

#include <string>
#include <vector>

namespace sendtotest {

inline std::wstring SendToFolderPath()
{
    wchar_t path[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, CSIDL_SENDTO | CSIDL_FLAG_CREATE, nullptr, 0, path);
    return path;
}

// Z: is the removable drive of these tests; every other drive is fixed.
inline UINT SendToTestDriveType(LPCWSTR root)
{
    return root[0] == L'Z' ? DRIVE_REMOVABLE : DRIVE_FIXED;
}

inline BOOL SendToTestNeverWritable(int)
{
    return FALSE;
}

// A drop target that accepts everything and records the files of what it was given.
class RecordingDropTarget : public IDropTarget {
public:
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_refs; }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == IID_IDropTarget) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD keys, POINTL, DWORD* effect) override
    {
        steps += L"enter ";
        EXPECT_EQ(keys, static_cast<DWORD>(MK_LBUTTON));
        EXPECT_EQ(*effect, static_cast<DWORD>(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD*) override
    {
        steps += L"over ";
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override
    {
        steps += L"leave ";
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD*) override
    {
        steps += L"drop";
        FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium{};
        if (SUCCEEDED(data->GetData(&format, &medium))) {
            auto drop = static_cast<HDROP>(medium.hGlobal);
            const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
            for (UINT i = 0; i < count; ++i) {
                wchar_t file[MAX_PATH] = {};
                ::DragQueryFileW(drop, i, file, MAX_PATH);
                files.push_back(file);
            }
            ::ReleaseStgMedium(&medium);
        }
        return S_OK;
    }

    ULONG m_refs = 1;
    std::wstring steps;
    std::vector<std::wstring> files;
    int index = -1;
};

inline RecordingDropTarget* g_sendToRecorder = nullptr;

inline IDropTarget* SendToTestRecorder(int index, LPCWSTR)
{
    g_sendToRecorder->index = index;
    g_sendToRecorder->AddRef();
    return g_sendToRecorder;
}

}  // namespace sendtotest
