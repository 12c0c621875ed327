/*
 * Holds the built-in help text for the three ways of starting a visit: capture, dictation and
 * upload. Each topic is a list of HelpSection values built by a maker function from plain UTF-8
 * literals. The first entry is the topic's introduction with a paragraph. The second is a
 * title-only heading that introduces the guidelines after it. The public JsonData accessors each
 * keep one static copy of their list, built on the first call and handed out by const reference
 * for the rest of the process. Callers read the lists and never change them.
 */
#include "json_data.h"

namespace {

// Builds one section from a title and an optional paragraph. A null paragraph leaves content
// without a value, which is not the same as an empty string. For example, section("Key Guidelines
// for Using the Capture Feature") gives a title, no content and no bullet points. Both texts are
// decoded as UTF-8, so the literals may hold non-ASCII characters.
HelpSection section(const char* title, const char* content = nullptr) {
    HelpSection s;
    s.title = QString::fromUtf8(title);
    if (content)
        s.content = QString::fromUtf8(content);
    return s;
}

// Capture topic, in display order: an introduction, a title-only heading, then ten guideline
// sections, each with a title and one paragraph and none with bullet points.
QList<HelpSection> makeCaptureConversation() {
    return {
        section("Capture Patient-Provider Conversation",
                "The Capture feature records the conversation between you and your patient so that your notes are "
                "complete and accurate, and you can give the patient your full attention instead of a keyboard. "
                "The audio is transcribed by the Notewise AI engine, which drafts the visit notes from it."),
        section("Key Guidelines for Using the Capture Feature"),
        section("Prepare the Patient and Obtain Consent",
                "Before you start, tell the patient that the visit will be recorded and why, and ask for their "
                "consent. Explain that the recording is used only to write the visit notes and that their privacy "
                "is protected."),
        section("Start the Recording",
                "Click Start Visit, or choose the patient from the appointment list, or create a new appointment. "
                "Then tap the capture button to begin. Keep the Notewise screen open for as long as you record."),
        section("Engage Naturally with the Patient",
                "Talk with the patient as you usually would and listen. There is no need to take notes by hand: "
                "the recording keeps every detail."),
        section("Monitor Recording Status",
                "The moving sound wave shows that audio is being captured. Pause the recording for private or "
                "sensitive moments and resume it when you are ready."),
        section("End and Review the Recording",
                "Tap End Visit when the conversation is over. The audio is saved to the server, where the notes "
                "are generated from it."),
        section("Secure Storage and Transcription",
                "The recording is stored securely and transcribed. You review the generated notes and approve or "
                "edit them before they become part of the medical record."),
        section("Offline Mode and Syncing (only for Mobile App version)",
                "Without a connection, recordings wait safely on the device and are sent automatically as soon as "
                "the connection returns."),
        section("Patient Access and Data Privacy",
                "Patients may ask to see the data recorded about them, to withdraw their consent or to have the "
                "data deleted. Privacy regulations such as HIPAA apply to every recording."),
        section("Disabling Recording if Requested",
                "If a patient does not want to be recorded, turn the feature off for that visit. The patient's "
                "care is not affected in any way."),
    };
}

// Dictation topic. It follows the same pattern as the capture topic, except that one guideline
// carries bullet points below its paragraph.
QList<HelpSection> makeDictateNotes() {
    // Built as a named value so its bullet points can be set before the section is copied into the
    // list below. The paragraph ends with "format like :" because the bullets continue it.
    HelpSection structured =
        section("Use Structured Language", "Use structured language to ensure the dictation is clear and organized. "
                                           "Consider following a format like :");
    // Each brace pair builds one AboutContentModel from two strings: a short label such as "Chief
    // Complaint :" and its explanation. The labels are kept exactly as written, including their
    // spacing and colons.
    structured.bulletPoints = {
        {QStringLiteral("Chief Complaint :"), QStringLiteral("Describe the main reason for the visit.")},
        {QStringLiteral("History of Present Illness :"), QStringLiteral("Summarize relevant patient history.")},
        {QStringLiteral("Physical Exam Findings :"), QStringLiteral("Include observations made during the exam.")},
        {QStringLiteral("Assessment and Plan: "),
         QStringLiteral("Outline your assessment and any planned treatments or follow-ups.")},
    };
    // The structured section sits fifth, after the heading and the first two guidelines. Moving it
    // changes where the bullet list appears in the topic.
    return {
        section("Dictate Notes Feature",
                "Dictate Notes lets you speak your notes after a patient encounter. Notewise transcribes what you "
                "say into text for the patient's record."),
        section("Key Guidelines for Using the Dictate Notes Feature"),
        section("Start Dictation After the Patient Encounter",
                "Open the feature once the visit is over, in a quiet place where you will not be interrupted."),
        section("Speak Clearly and Use Complete Sentences",
                "Dictate as if you were writing the documentation yourself. Speak clearly and at a moderate pace."),
        structured,
        section("Add Context and Clarifications",
                "Be specific, for example which knee or which side, and give the duration, intensity and any "
                "associated symptoms."),
        section("Pause and Resume as Needed",
                "Use the pause button whenever you need to gather your thoughts, and resume when you are ready."),
        section("Review and Edit Transcriptions",
                "Check the generated notes carefully and correct anything that was misheard or is missing."),
        section("Save and Sync with Medical Records",
                "Save the notes to add them to the patient's record, where they are stored securely."),
        section("Maintain Patient Privacy",
                "Avoid dictating names or other identifiers in shared or public places where others could hear "
                "you."),
        section("Offline Mode and Syncing (only for Mobile App version)",
                "Without a connection the audio stays on the device and is uploaded when the connection returns."),
        section("Using Dictation to Improve Workflow",
                "Dictation lets you document each encounter quickly and completely, leaving more time for your "
                "patients."),
    };
}

// Upload topic: an introduction, a title-only heading and twelve guideline sections, each with one
// paragraph and no bullet points.
QList<HelpSection> makeUpload() {
    return {
        section("Upload Audio for Medical Notes",
                "Upload Audio takes a pre-recorded audio file of an encounter or a dictation and sends it for "
                "transcription, so that notes are generated from it just as from a live recording."),
        section("Key Guidelines for Using the Upload Audio Feature"),
        section("Prepare the Audio File",
                "Make sure the recording is clear, with as little background noise as possible. Supported formats "
                "are MP3, WAV and M4A."),
        section("Obtain Consent for Recording",
                "Obtain the patient's consent before you upload a recorded encounter. Your own dictation needs no "
                "consent."),
        section("Upload the Audio File",
                "Choose the patient in the appointment list or create a new one, tap Upload Audio, pick the file "
                "and wait until the upload has finished."),
        section("Ensure Accurate Audio", "Listen to the audio before you submit it: poor audio leads to poor notes."),
        section("Monitor Transcription Progress",
                "Processing starts once the upload is complete and may take a few minutes. A progress indicator "
                "shows how far it has come."),
        section("Review and Edit the Transcription",
                "Check the generated notes and correct medical terms and details where needed."),
        section("Finalize the Notes",
                "Approve the notes when they are correct; they are then saved to the patient's record."),
        section("Compliance with Privacy Regulations",
                "Uploads must follow privacy rules such as HIPAA. You remain responsible for keeping patient data "
                "confidential."),
        section("Audio File Storage and Retention",
                "Uploaded files are stored securely and are kept or deleted according to your organisation's "
                "retention policy."),
        section("Disabling or Removing Audio if Necessary",
                "If a patient asks, remove or disable the audio and record the request."),
        section("Offline Mode (Mobile App Version Only)",
                "On the mobile version, uploads made while offline are sent once a connection is available."),
        section("Review with Patient Access and Data Privacy in Mind",
                "Patients may ask for access to, or deletion of, their records and audio; keep this in mind when "
                "you review and store them."),
    };
}

} // namespace

// A function-local static is built on the first call only, and C++ makes that first initialisation
// thread-safe. Later calls return the same list, so the reference a caller holds stays valid until
// the process ends.
const QList<HelpSection>& JsonData::captureConversation() {
    static const QList<HelpSection> sections = makeCaptureConversation();
    return sections;
}

// Same single build-and-keep pattern as captureConversation, applied to the dictation topic.
const QList<HelpSection>& JsonData::dictateNotes() {
    static const QList<HelpSection> sections = makeDictateNotes();
    return sections;
}

// Same single build-and-keep pattern, applied to the upload topic.
const QList<HelpSection>& JsonData::upload() {
    static const QList<HelpSection> sections = makeUpload();
    return sections;
}
