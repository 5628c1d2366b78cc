/*
 * Turns the SDDL text into a self-relative descriptor, then gives COM an absolute copy of it for
 * the whole process.
 */
#include "KelutilAccess.h"

#include <sddl.h>

std::vector<BYTE> KelutilAccessDescriptor()
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ULONG size = 0;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kKelutilAccessSddl, SDDL_REVISION_1, &descriptor, &size))
        return {};
    const BYTE* bytes = static_cast<const BYTE*>(descriptor);
    // The system allocated this buffer, so its bytes are copied out before LocalFree releases it.
    std::vector<BYTE> result(bytes, bytes + size);
    LocalFree(descriptor);
    return result;
}

HRESULT KelutilInitializeSecurity()
{
    std::vector<BYTE> relative = KelutilAccessDescriptor();
    if (relative.empty())
        return HRESULT_FROM_WIN32(GetLastError());
    // COM takes the descriptor in absolute form only.
    DWORD descriptorSize = 0, daclSize = 0, saclSize = 0, ownerSize = 0, groupSize = 0;
    // With null buffers this call fails by design and only fills in the five sizes.
    MakeAbsoluteSD(relative.data(), nullptr, &descriptorSize, nullptr, &daclSize, nullptr, &saclSize, nullptr,
                   &ownerSize, nullptr, &groupSize);
    // The SDDL has no SACL, so that size stays 0; the extra byte keeps every data() pointer
    // non-null.
    std::vector<BYTE> descriptor(descriptorSize + 1), dacl(daclSize + 1), sacl(saclSize + 1), owner(ownerSize + 1),
        group(groupSize + 1);
    if (!MakeAbsoluteSD(relative.data(), descriptor.data(), &descriptorSize, reinterpret_cast<PACL>(dacl.data()),
                        &daclSize, reinterpret_cast<PACL>(sacl.data()), &saclSize, owner.data(), &ownerSize,
                        group.data(), &groupSize))
        return HRESULT_FROM_WIN32(GetLastError());
    // An absolute descriptor points into the other four vectors, so they must all live until this
    // returns.
    return CoInitializeSecurity(descriptor.data(), -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_PKT_PRIVACY,
                                RPC_C_IMP_LEVEL_IDENTIFY, nullptr, EOAC_NONE, nullptr);
}
