import { terms } from './types';

export const tr = terms('14 Ekim 2025', [
  ['Vantelor Hizmet Koşulları', 'Bu koşullar, ekran videolarını kaydetmeye, düzenlemeye ve dışa aktarmaya yarayan masaüstü uygulaması Vantelor\'un kullanımını düzenler. "Kabul Ediyorum"u seçerek bunları kabul etmiş olursunuz.'],
  ['Madde 1 (Tanımlar)', '"Hizmet", Vantelor uygulaması ve güncellemeleridir; "Kullanıcı", onu kuran veya kullanan kişidir; "İçerik", Kullanıcının onunla oluşturduğu kayıtlar ve dosyalardır.'],
  ['Madde 2 (Kabul ve Değişiklikler)', 'Bu koşulları değiştirebiliriz. Değişen koşullar yayımlandıkları tarihten itibaren geçerlidir ve Hizmeti kullanmaya devam etmek onları kabul etmek anlamına gelir.'],
  ['Madde 3 (Kullanım Lisansı)', 'Size, Hizmeti sahip olduğunuz veya yönettiğiniz cihazlara kurup kullanmanız için kişisel, münhasır olmayan ve devredilemez bir lisans veriyoruz.'],
  ['Madde 4 (Kayıtlarınız)', 'Kayıtlarınız cihazınızda kalır ve size aittir. Siz göndermeyi seçmedikçe onları almayız.'],
  ['Madde 5 (Hukuka Uygun Kullanım)', 'Hizmeti, yasanın gerektirdiği izin veya haklar olmadan kişileri, toplantıları veya eserleri kaydetmek için kullanamazsınız.'],
  ['Madde 6 (Yasaklı Davranışlar)', 'Yasanın izin verdiği durumlar dışında Hizmeti tersine mühendislikle çözemez, yeniden satamaz veya dağıtamazsınız; başkalarına ya da sistemlerine zarar vermek için kullanamazsınız.'],
  ['Madde 7 (Gizlilik)', 'Hizmet, onu geliştirmemize yardımcı olmak için anonim kullanım istatistikleri ve çökme raporları gönderir. Bunlar asla kayıtlarınızı içermez.'],
  ['Madde 8 (Güncellemeler)', 'Hizmet güncellemeleri arayıp kurabilir. Bazı güncellemeler kullanıma devam etmek için gerekli olabilir.'],
  ['Madde 9 (Açık Kaynak Bileşenler)', 'Hizmetin bazı bölümleri, Ayarlar penceresinde listelenen kendi lisanslarına tabi açık kaynaklı yazılımlardır.'],
  ['Madde 10 (Destek ve İletişim)', 'Bize Ayarlar penceresindeki iletişim formundan ulaşabilirsiniz. E-posta ile yanıt veririz.'],
  ['Madde 11 (Garanti Reddi)', 'Hizmet, yasanın izin verdiği ölçüde, hiçbir garanti verilmeksizin "olduğu gibi" sunulur.'],
  ['Madde 12 (Sorumluluğun Sınırlandırılması)', 'Yasanın izin verdiği ölçüde, kaybolan kayıtlar, veriler veya kârlar ile Hizmetin kullanımından doğan dolaylı zararlardan sorumlu değiliz.'],
  ['Madde 13 (Sona Erme)', 'Hizmeti kaldırarak kullanmayı dilediğiniz zaman bırakabilirsiniz. Bu koşulları ihlal ederseniz lisansınızı sona erdirebiliriz.'],
  ['Madde 14 (Uygulanacak Hukuk)', 'Bu koşullar, kanunlar ihtilafı kuralları dikkate alınmaksızın sağlayıcının yerleşik olduğu yerin hukukuna tabidir.'],
  ['Madde 15 (Çeşitli Hükümler)', 'Herhangi bir hüküm uygulanamaz bulunursa diğerleri geçerliliğini korur. Bu koşullar, Hizmet konusunda sizinle aramızdaki anlaşmanın tamamıdır.'],
]);
