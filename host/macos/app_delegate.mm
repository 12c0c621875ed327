#include "macos/app_delegate.h"

#import <AppKit/AppKit.h>
#import <objc/runtime.h>

namespace {

BOOL answerYes(id, SEL, NSApplication*) {
    return YES;
}

// Adds the answer only where Qt's own delegate has none; one that it has stays.
void addAnswer(Class delegateClass, SEL selector) {
    const NSString* types = [NSString stringWithFormat:@"%s@:@", @encode(BOOL)];
    class_addMethod(delegateClass, selector, reinterpret_cast<IMP>(answerYes), [types UTF8String]);
}

} // namespace

void installAppDelegateAnswers() {
    id<NSApplicationDelegate> delegate = NSApp.delegate;
    if (!delegate)
        return;
    Class delegateClass = [delegate class];
    addAnswer(delegateClass, @selector(applicationShouldTerminateAfterLastWindowClosed:));
    addAnswer(delegateClass, @selector(applicationSupportsSecureRestorableState:));
}
