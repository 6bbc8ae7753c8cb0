#pragma once
// The root of the object model: the application itself. Requests 1001 to 1006 (open
// application, open and print documents, quit, reopen, preferences) addressed to it
// go to the application object's own handling. Main thread only.

#include "ui/LModelObject.h"

class BApplication;

class CApplicationModel : public LModelObject
{
public:
    // The model stands for application, which must outlive it.
    explicit CApplicationModel(BApplication& application);

    // 1001 to 1006 to BApplication::HandleEventByNumber (an open or print request takes
    // its files from the direct object: a path text or a list of them); the rest as
    // any model object handles them. A status other than 0 is thrown.
    void HandleEventByNumber(const AppleEvent& event, AEDesc& reply, AEDesc& result, int32_t number) override;
    // The application's specifier is the null descriptor.
    void MakeSelfSpecifier(const AEDesc& containerSpecifier, AEDesc& specifier) override;

private:
    BApplication& mApplication;
};
