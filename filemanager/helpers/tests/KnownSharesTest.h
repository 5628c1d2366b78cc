// A test of the share-name lookup: the application's known shares and the network, both
// fakes, with the known shares and the last connection forgotten around each test.
#pragma once
#include "FakeHelperApp.h"
#include "FakeNetwork.h"
#include "NetConnections.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class KnownSharesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ForgetLastConnectedShare();
        app.GetKnownUncShares().RemoveAll();
    }
    void TearDown() override
    {
        ForgetLastConnectedShare();
        app.GetKnownUncShares().RemoveAll();
    }
    std::vector<std::wstring> Known()
    {
        std::vector<std::wstring> names;
        CStringArray& known = app.GetKnownUncShares();
        for (INT_PTR i = 0; i < known.GetSize(); ++i)
            names.push_back(known[i].str());
        return names;
    }
    FakeHelperApp app;
    FakeNetwork net;
};
