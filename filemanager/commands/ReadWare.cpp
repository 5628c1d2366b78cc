/*
 * Sends text to whichever bridge m_active points at, and turns that pointer into the profile's
 * number and back. Speak measures the text, converts it and hands the active bridge a buffer that
 * lives only for that call.
 */
#include "ReadWare.h"

#include <string>

CReadWare theReadWare;

int CReadWare::GetActiveKind() const
{
    if (m_active == &m_98Reader)
        return k98Reader;
    if (m_active == &m_pcTalker)
        return kPCTalker;
    return kNone;
}

void CReadWare::SetActiveKind(int kind)
{
    switch (kind) {
    case kNone:
        m_active = nullptr;
        break;
    case k98Reader:
        m_active = &m_98Reader;
        break;
    case kPCTalker:
        m_active = &m_pcTalker;
        break;
    default:
        break;
    }
}

int CReadWare::Speak(LPCWSTR text)
{
    if (!m_active || !text)
        return 0;
    // A length of -1 counts the terminating null, so an empty text gives 1 and is still passed on.
    int bytes = ::WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return 0;
    std::string ansi(static_cast<size_t>(bytes), '\0');
    if (::WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, ansi.data(), bytes, nullptr, nullptr) <= 0)
        return 0;
    return m_active->Speak(ansi.c_str());
}
