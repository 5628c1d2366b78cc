// Resource ids of Keltox64.exe.
#pragma once
