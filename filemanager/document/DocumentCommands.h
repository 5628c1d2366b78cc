// Command ids that reach the folder document through its message map.
#pragma once
#include "Framework.h"

constexpr UINT kCmdRefresh = 32779;
constexpr UINT kCmdReload = 33110;
constexpr UINT kCmdDriveA = 33001;
constexpr UINT kCmdDriveZ = 33026;
constexpr UINT kCmdBack1 = 33112;
constexpr UINT kCmdBack10 = 33121;
constexpr UINT kCmdForward1 = 33122;
constexpr UINT kCmdForward10 = 33131;
constexpr UINT kCmdCommandPrompt = 33035;
