import { terms } from './types';

export const en = terms('October 14, 2025', [
  ['Vantelor Terms of Service', 'These terms govern your use of Vantelor, a desktop application for recording, editing and exporting screen videos. By choosing "I Agree" you accept them.'],
  ['Article 1 (Definitions)', '"Service" means the Vantelor application and its updates; "User" means anyone who installs or uses it; "Content" means the recordings and files a User creates with it.'],
  ['Article 2 (Acceptance and Changes)', 'We may revise these terms. Revised terms apply from their publication date, and continued use after that date means you accept them.'],
  ['Article 3 (License to Use)', 'We grant you a personal, non-exclusive, non-transferable license to install and use the Service on devices you own or control.'],
  ['Article 4 (Your Recordings)', 'Your recordings stay on your device and belong to you. We do not receive them unless you choose to send them to us.'],
  ['Article 5 (Lawful Use)', 'You must not use the Service to record people, meetings or material without the consent or rights that the law requires.'],
  ['Article 6 (Prohibited Conduct)', 'You must not reverse engineer, resell or redistribute the Service except where the law allows it, nor use it to harm others or their systems.'],
  ['Article 7 (Privacy)', 'The Service sends anonymous usage statistics and crash reports to help us improve it. They never contain your recordings.'],
  ['Article 8 (Updates)', 'The Service may check for and install updates. Some updates may be required to keep using it.'],
  ['Article 9 (Open-Source Components)', 'Parts of the Service are open-source software under their own licenses, which are listed in the Settings window.'],
  ['Article 10 (Support and Contact)', 'You can reach us through the contact form in the Settings window. We reply by e-mail.'],
  ['Article 11 (Disclaimer of Warranties)', 'The Service is provided "as is", without warranties of any kind, to the extent the law permits.'],
  ['Article 12 (Limitation of Liability)', 'To the extent the law permits, we are not liable for lost recordings, data or profits, or for indirect damages arising from use of the Service.'],
  ['Article 13 (Termination)', 'You may stop using the Service at any time by uninstalling it. We may end your license if you breach these terms.'],
  ['Article 14 (Governing Law)', 'These terms are governed by the laws of the place where the provider is established, without regard to conflict-of-law rules.'],
  ['Article 15 (Miscellaneous)', 'If any provision is found unenforceable, the others remain in effect. These terms are the entire agreement between you and us about the Service.'],
]);
