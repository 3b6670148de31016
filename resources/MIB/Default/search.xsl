<?xml version="1.0" encoding="UTF-8"?>
<!-- The search page: one section for each kind the search found, each with its page navigation, then what matched
     but is not in the collection. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:include href="labeling.xsl"/>

  <xsl:template match="/Search">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="$T_025"/>
      <xsl:with-param name="body">
        <xsl:apply-templates select="*"/>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <!-- The page navigation of a section with more than one page: its pages, the current one marked. -->
  <xsl:template match="*[item]">
    <xsl:if test="@total &gt; 1">
    <p class="page-navigation">
      <xsl:for-each select="item">
        <xsl:choose>
          <xsl:when test="@is-active = '1'"><b><xsl:value-of select="@name"/></b></xsl:when>
          <xsl:otherwise><span class="page"><xsl:value-of select="@name"/></span></xsl:otherwise>
        </xsl:choose>
        <xsl:text> </xsl:text>
      </xsl:for-each>
    </p>
    </xsl:if>
  </xsl:template>

  <xsl:template match="Artists">
    <h2><xsl:value-of select="$T_026"/></h2>
    <table class="list">
      <xsl:for-each select="Artist">
        <tr><td><xsl:call-template name="artist-link">
              <xsl:with-param name="name" select="@name"/>
            </xsl:call-template></td>
          <td><xsl:call-template name="country-link"><xsl:with-param name="name" select="@country"/></xsl:call-template></td>
          <td class="count"><xsl:value-of select="@count"/></td></tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template match="Albums">
    <h2><xsl:value-of select="$T_027"/></h2>
    <table class="list">
      <xsl:for-each select="Album">
        <tr><td><xsl:call-template name="command-link">
              <xsl:with-param name="member" select="'ShowAlbumLink'"/>
              <xsl:with-param name="argument" select="@id"/>
              <xsl:with-param name="text" select="@name"/>
            </xsl:call-template></td>
          <td><xsl:call-template name="artist-link"><xsl:with-param name="name" select="@artist"/></xsl:call-template></td>
          <td><xsl:call-template name="label-link"><xsl:with-param name="name" select="@publisher"/></xsl:call-template></td>
          <td class="count"><xsl:value-of select="@tracks"/></td></tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template match="Genres">
    <h2><xsl:value-of select="$T_013"/></h2>
    <table class="list">
      <xsl:for-each select="Genre">
        <tr><td><xsl:call-template name="command-link">
              <xsl:with-param name="member" select="'ShowGenre'"/>
              <xsl:with-param name="argument" select="@name"/>
              <xsl:with-param name="text" select="@name"/>
            </xsl:call-template></td>
          <td><xsl:if test="string(@style) != ''">
              <xsl:call-template name="call-button">
                <xsl:with-param name="member" select="'ShowGenreStyle'"/>
                <xsl:with-param name="text" select="@styleid"/>
                <xsl:with-param name="caption" select="@style"/>
              </xsl:call-template></xsl:if></td>
          <td><xsl:if test="string(@category) != ''">
              <xsl:call-template name="call-button">
                <xsl:with-param name="member" select="'ShowGenreCategory'"/>
                <xsl:with-param name="text" select="@categoryid"/>
                <xsl:with-param name="caption" select="@category"/>
              </xsl:call-template></xsl:if></td>
          <td class="count"><xsl:value-of select="@occurances"/></td></tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template match="Labels">
    <h2><xsl:value-of select="$T_014"/></h2>
    <div class="labels">
      <xsl:for-each select="Label">
        <div class="label">
          <xsl:call-template name="picture">
            <xsl:with-param name="path" select="@picture-file"/>
            <xsl:with-param name="class" select="'logo'"/>
          </xsl:call-template>
          <xsl:call-template name="label-link"><xsl:with-param name="name" select="@name"/></xsl:call-template>
          <xsl:text> </xsl:text>
          <xsl:call-template name="country-link"><xsl:with-param name="name" select="@country"/></xsl:call-template>
          <span class="count"><xsl:value-of select="@albumcount"/></span>
        </div>
      </xsl:for-each>
    </div>
  </xsl:template>

  <xsl:template match="Countries">
    <h2><xsl:value-of select="$T_028"/></h2>
    <table class="list">
      <xsl:for-each select="Country">
        <tr><td><xsl:call-template name="country-link"><xsl:with-param name="name" select="@name"/></xsl:call-template></td>
          <td class="count"><xsl:value-of select="@artists"/></td></tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template match="Years">
    <h2><xsl:value-of select="$T_029"/></h2>
    <p class="years">
      <xsl:for-each select="Year">
        <xsl:call-template name="command-link">
          <xsl:with-param name="member" select="'ShowYear'"/>
          <xsl:with-param name="argument" select="@value"/>
          <xsl:with-param name="text" select="@value"/>
        </xsl:call-template>
        <xsl:text> </xsl:text>
      </xsl:for-each>
    </p>
  </xsl:template>

  <xsl:template match="Tracks">
    <h2><xsl:value-of select="$T_005"/></h2>
    <table class="list tracks">
      <xsl:for-each select="Track">
        <tr class="available{@available}">
          <td><xsl:call-template name="call-button">
              <xsl:with-param name="member" select="'ShowTrack'"/>
              <xsl:with-param name="number" select="@id"/>
              <xsl:with-param name="caption" select="@title"/>
            </xsl:call-template></td>
          <td><xsl:for-each select="artists/artist">
              <xsl:if test="position() &gt; 1">, </xsl:if>
              <xsl:call-template name="artist-link"><xsl:with-param name="name" select="@name"/></xsl:call-template>
            </xsl:for-each></td>
          <td><xsl:call-template name="command-link">
              <xsl:with-param name="member" select="'ShowAlbumLink'"/>
              <xsl:with-param name="argument" select="@albumid"/>
              <xsl:with-param name="text" select="@album"/>
            </xsl:call-template></td>
          <td><xsl:value-of select="@year"/></td>
          <td class="length"><xsl:value-of select="@length"/></td></tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template match="UnavailableArtists | UnavailableAlbums | UnavailableLabels">
    <h3 class="unavailable"><xsl:value-of select="$T_030"/></h3>
    <p class="unavailable">
      <xsl:for-each select="*">
        <xsl:if test="position() &gt; 1">, </xsl:if>
        <xsl:choose>
          <xsl:when test="self::UnavailableArtist">
            <xsl:call-template name="artist-link">
              <xsl:with-param name="name" select="@name"/>
              <xsl:with-param name="available" select="'0'"/>
            </xsl:call-template>
          </xsl:when>
          <xsl:when test="self::UnavailableAlbum and $link_unavail_items = '-1'">
            <xsl:call-template name="command-link">
              <xsl:with-param name="member" select="'ShowAlbumLink'"/>
              <xsl:with-param name="argument" select="@id"/>
              <xsl:with-param name="text" select="@name"/>
            </xsl:call-template>
          </xsl:when>
          <xsl:when test="self::UnavailableLabel and $link_unavail_items = '-1'">
            <xsl:call-template name="label-link"><xsl:with-param name="name" select="@name"/></xsl:call-template>
          </xsl:when>
          <xsl:otherwise><span class="unavailable"><xsl:value-of select="@name"/></span></xsl:otherwise>
        </xsl:choose>
      </xsl:for-each>
    </p>
  </xsl:template>

  <xsl:template match="*"/>
</xsl:stylesheet>
