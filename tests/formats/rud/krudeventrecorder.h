#ifndef TESTS_FORMATS_RUD_KRUDEVENTRECORDER_H
#define TESTS_FORMATS_RUD_KRUDEVENTRECORDER_H

// A handler that keeps a copy of every event of one type it is sent, for
// the reader tests. The emitter that holds it owns it; the list must
// outlive every event sent to it.

#include <vector>

#include "rudfilesdk/objectmodel/krudemitter.h"

namespace rudsdk_20102 {

template <class Event>
class KEventRecorder : public krudevents::KRudEventHandler {
public:
    explicit KEventRecorder(std::vector<Event>& events) : mEvents(events) {}
    int GetHandlerEventType() const override { return Event::GetStaticTypeId(); }
    void FunctionCall(const krudevents::KRudEventBase& event) override
    {
        mEvents.push_back(static_cast<const Event&>(event));
    }

private:
    std::vector<Event>& mEvents;
};

}  // namespace rudsdk_20102

#endif  // TESTS_FORMATS_RUD_KRUDEVENTRECORDER_H
