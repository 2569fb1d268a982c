import { terms } from './types';

export const de = terms('14. Oktober 2025', [
  ['Nutzungsbedingungen von Vantelor', 'Diese Bedingungen regeln Ihre Nutzung von Vantelor, einer Desktop-Anwendung zum Aufnehmen, Bearbeiten und Exportieren von Bildschirmvideos. Mit „Ich stimme zu" erkennen Sie sie an.'],
  ['Artikel 1 (Begriffe)', '„Dienst" ist die Anwendung Vantelor mit ihren Updates; „Nutzer" ist, wer sie installiert oder verwendet; „Inhalte" sind die Aufnahmen und Dateien, die ein Nutzer damit erstellt.'],
  ['Artikel 2 (Zustimmung und Änderungen)', 'Wir können diese Bedingungen ändern. Geänderte Bedingungen gelten ab ihrer Veröffentlichung; wer den Dienst danach weiter nutzt, stimmt ihnen zu.'],
  ['Artikel 3 (Nutzungsrecht)', 'Wir gewähren Ihnen ein persönliches, nicht ausschließliches und nicht übertragbares Recht, den Dienst auf Geräten zu installieren und zu nutzen, die Ihnen gehören oder die Sie verwalten.'],
  ['Artikel 4 (Ihre Aufnahmen)', 'Ihre Aufnahmen bleiben auf Ihrem Gerät und gehören Ihnen. Wir erhalten sie nur, wenn Sie sie uns selbst senden.'],
  ['Artikel 5 (Rechtmäßige Nutzung)', 'Sie dürfen mit dem Dienst keine Personen, Besprechungen oder Werke ohne die gesetzlich nötige Einwilligung oder Berechtigung aufnehmen.'],
  ['Artikel 6 (Verbotenes Verhalten)', 'Sie dürfen den Dienst nicht zurückentwickeln, weiterverkaufen oder weitergeben, soweit das Gesetz es nicht erlaubt, und ihn nicht nutzen, um anderen oder ihren Systemen zu schaden.'],
  ['Artikel 7 (Datenschutz)', 'Der Dienst sendet anonyme Nutzungsstatistiken und Absturzberichte, damit wir ihn verbessern können. Sie enthalten niemals Ihre Aufnahmen.'],
  ['Artikel 8 (Updates)', 'Der Dienst kann nach Updates suchen und sie installieren. Manche Updates können für die weitere Nutzung erforderlich sein.'],
  ['Artikel 9 (Open-Source-Komponenten)', 'Teile des Dienstes sind Open-Source-Software unter eigenen Lizenzen, die im Einstellungsfenster aufgeführt sind.'],
  ['Artikel 10 (Support und Kontakt)', 'Sie erreichen uns über das Kontaktformular im Einstellungsfenster. Wir antworten per E-Mail.'],
  ['Artikel 11 (Gewährleistungsausschluss)', 'Der Dienst wird, soweit gesetzlich zulässig, „wie besehen" und ohne jede Gewährleistung bereitgestellt.'],
  ['Artikel 12 (Haftungsbeschränkung)', 'Soweit gesetzlich zulässig, haften wir nicht für verlorene Aufnahmen, Daten oder Gewinne oder für mittelbare Schäden aus der Nutzung des Dienstes.'],
  ['Artikel 13 (Beendigung)', 'Sie können die Nutzung jederzeit durch Deinstallation beenden. Wir können Ihr Nutzungsrecht beenden, wenn Sie gegen diese Bedingungen verstoßen.'],
  ['Artikel 14 (Anwendbares Recht)', 'Es gilt das Recht des Ortes, an dem der Anbieter seinen Sitz hat, unter Ausschluss der Kollisionsnormen.'],
  ['Artikel 15 (Schlussbestimmungen)', 'Ist eine Bestimmung unwirksam, bleiben die übrigen wirksam. Diese Bedingungen sind die vollständige Vereinbarung zwischen Ihnen und uns über den Dienst.'],
]);
