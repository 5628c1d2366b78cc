/*
 * Tests CControlEventSink against a fake event source that implements connection points and counts
 * its Advise and Unadvise calls. The sink connects to one event interface and passes each event's
 * id and arguments to a callback, whose helpers read arguments by position. The tests also cover
 * refused connections, reconnecting and disconnecting through the destructor.
 */
#include "ControlEvents.h"
#include "FakeEventSource.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const IID kControlEventsTestEvents = {0x11223344, 0x5566, 0x7788, {0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x01}};

struct SeenEvent {
    DISPID id;
    CString text;
    LONG number;
    BOOL flag;
};

TEST(ControlEventSink, EventsReachTheHandlerByIdWithTheirArgumentsInOrder)
{
    std::vector<SeenEvent> seen;
    CControlEventSink sink(kControlEventsTestEvents, [&](DISPID id, DISPPARAMS* params) {
        // The values are copied out during the call, because the parameters belong to the source.
        seen.push_back({id, CControlEventSink::ArgumentText(params, 0), CControlEventSink::ArgumentLong(params, 1),
                        CControlEventSink::ArgumentBool(params, 2)});
    });
    FakeEventSource source(kControlEventsTestEvents);
    ASSERT_TRUE(sink.Connect(static_cast<IConnectionPointContainer*>(&source)));
    EXPECT_TRUE(sink.IsConnected());

    // A text passed by reference in a variant, as the browser passes its URL.
    VARIANT url = TextVariant(L"file:///C:/");
    VARIANT byReference;
    VariantInit(&byReference);
    // Only points to url, which therefore has to stay alive until Fire has returned and is cleared
    // after that.
    V_VT(&byReference) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&byReference) = &url;
    VARIANT number, flag;
    VariantInit(&number);
    V_VT(&number) = VT_I4;
    V_I4(&number) = 2;
    VariantInit(&flag);
    V_VT(&flag) = VT_BOOL;
    V_BOOL(&flag) = VARIANT_TRUE;
    EXPECT_EQ(source.Fire(259, {byReference, number, flag}), S_OK);
    // Missing arguments read as empty, 0 and FALSE.
    EXPECT_EQ(source.Fire(104), S_OK);
    // Only url owns memory, its string; the number and the flag need no clearing.
    VariantClear(&url);

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].id, 259);
    EXPECT_STREQ(seen[0].text, L"file:///C:/");
    EXPECT_EQ(seen[0].number, 2);
    EXPECT_TRUE(seen[0].flag);
    EXPECT_EQ(seen[1].id, 104);
    EXPECT_TRUE(seen[1].text.IsEmpty());
    EXPECT_EQ(seen[1].number, 0);
    EXPECT_FALSE(seen[1].flag);

    sink.Disconnect();
    EXPECT_FALSE(sink.IsConnected());
    EXPECT_EQ(source.UnadviseCount(), 1);
    EXPECT_EQ(source.Fire(104), E_FAIL);  // nothing is advised any more
}

TEST(ControlEventSink, ASourceWithoutThatInterfaceIsRefusedAndTheEndDisconnects)
{
    CControlEventSink sink(kControlEventsTestEvents, [](DISPID, DISPPARAMS*) {});
    const IID other = {0x01020304, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
    FakeEventSource wrong(other);
    EXPECT_FALSE(sink.Connect(static_cast<IConnectionPointContainer*>(&wrong)));
    EXPECT_FALSE(sink.IsConnected());
    // A null source is refused as well, without a call to the handler.
    EXPECT_FALSE(sink.Connect(nullptr));

    // Declared outside the block, so that its counts can still be read after the sink is gone.
    FakeEventSource source(kControlEventsTestEvents);
    {
        CControlEventSink scoped(kControlEventsTestEvents, [](DISPID, DISPPARAMS*) {});
        ASSERT_TRUE(scoped.Connect(static_cast<IConnectionPointContainer*>(&source)));
        // A second connection ends the first.
        ASSERT_TRUE(scoped.Connect(static_cast<IConnectionPointContainer*>(&source)));
        EXPECT_EQ(source.AdviseCount(), 2);
        EXPECT_EQ(source.UnadviseCount(), 1);
    }
    // Two connections and two disconnections: one made by the second Connect, the other by the
    // destructor.
    EXPECT_EQ(source.UnadviseCount(), 2);
    EXPECT_EQ(source.Sink(), nullptr);
}

}  // namespace
